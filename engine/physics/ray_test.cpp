#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace engine::detail {

namespace {

// Boxes, spheres and capsules are met by their geometry. Bullet's own ray test for convex
// shapes closes in on the surface step by step and stops within a centimetre of it: a ray that
// starts that close in front of a face (a slow bullet's step often ends there) never takes a
// step and misses, and farther rays get points a few millimetres short or graze box edges they
// do not touch.

struct Dvec {
    double x = 0, y = 0, z = 0;
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

Dvec dvec(const btVector3& v) { return {double(v.x()), double(v.y()), double(v.z())}; }
Dvec operator+(Dvec a, Dvec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Dvec operator-(Dvec a, Dvec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Dvec operator*(Dvec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Dvec a, Dvec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
btVector3 to_bt(Dvec v) { return {btScalar(v.x), btScalar(v.y), btScalar(v.z)}; }

/// A ray in a shape's own frame: from `origin` along `span` (the whole ray), fraction 0..1.
struct LocalRay {
    Dvec origin;
    Dvec span;
};

LocalRay into(const btTransform& shape, const btVector3& from, const btVector3& to) {
    const btTransform inverse = shape.inverse();
    const btVector3 a = inverse(from);
    return {dvec(a), dvec(inverse.getBasis() * (to - from))};
}

/// Where a ray first enters a shape (fraction of the ray) and the outward normal there, in the
/// shape's frame.
struct Entry {
    double fraction = 0;
    Dvec normal;
};

/// A ray that starts inside (not on the surface) does not enter.
std::optional<Entry> enter_box(const LocalRay& ray, Dvec half) {
    double t_in = -std::numeric_limits<double>::infinity();
    double t_out = std::numeric_limits<double>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        const double o = ray.origin[i];
        const double d = ray.span[i];
        const double h = half[i];
        if (d == 0) {
            if (o < -h || o > h) return std::nullopt;
            continue;
        }
        const double near = ((d > 0 ? -h : h) - o) / d;
        const double far = ((d > 0 ? h : -h) - o) / d;
        if (near > t_in) {
            t_in = near;
            axis = i;
        }
        t_out = std::min(t_out, far);
    }
    if (axis < 0 || t_in > t_out || t_in < 0 || t_in > 1) return std::nullopt;
    Dvec n;
    const double outward = ray.span[axis] > 0 ? -1.0 : 1.0;
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = outward;
    return Entry{t_in, n};
}

/// The entry into a ball of `radius` about `centre`, for a ray that starts outside it or on it.
std::optional<Entry> enter_ball(const LocalRay& ray, Dvec centre, double radius) {
    const Dvec m = ray.origin - centre;
    const double a = dot(ray.span, ray.span);
    const double b = dot(m, ray.span);
    const double c = dot(m, m) - radius * radius;
    if (c < 0 || b >= 0 || !(a > 0)) return std::nullopt;
    const double disc = b * b - a * c;
    if (disc < 0) return std::nullopt;
    const double t = (-b - std::sqrt(disc)) / a;
    if (t > 1) return std::nullopt;
    return Entry{t, (m + ray.span * t) * (1.0 / radius)};
}

Dvec along_axis(int axis, double v) {
    Dvec out;
    (axis == 0 ? out.x : axis == 1 ? out.y : out.z) = v;
    return out;
}

/// A capsule along `axis`: a cylinder of half length `half_height` capped by two balls.
std::optional<Entry> enter_capsule(const LocalRay& ray, int axis, double half_height, double radius) {
    const double along = std::clamp(ray.origin[axis], -half_height, half_height);
    const Dvec from_core = ray.origin - along_axis(axis, along);
    if (dot(from_core, from_core) < radius * radius) return std::nullopt;  // inside
    std::optional<Entry> best;
    auto keep = [&](std::optional<Entry> e) {
        if (e && (!best || e->fraction < best->fraction)) best = e;
    };
    // The side: the ray's part across the axis against a circle.
    const Dvec o = ray.origin - along_axis(axis, ray.origin[axis]);
    const Dvec d = ray.span - along_axis(axis, ray.span[axis]);
    const double a = dot(d, d);
    const double b = dot(o, d);
    const double c = dot(o, o) - radius * radius;
    if (a > 0 && b < 0 && b * b - a * c >= 0) {
        const double t = std::max((-b - std::sqrt(b * b - a * c)) / a, 0.0);
        const double h = ray.origin[axis] + ray.span[axis] * t;
        if (t <= 1 && h >= -half_height && h <= half_height)
            keep(Entry{t, (o + d * t) * (1.0 / radius)});
    }
    keep(enter_ball(ray, along_axis(axis, -half_height), radius));
    keep(enter_ball(ray, along_axis(axis, half_height), radius));
    return best;
}

bool is_primitive(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

std::optional<Entry> enter_primitive(const btCollisionShape& shape, const LocalRay& ray) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            return enter_box(ray, dvec(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin()));
        case SPHERE_SHAPE_PROXYTYPE:
            return enter_ball(ray, Dvec{}, double(static_cast<const btSphereShape&>(shape).getRadius()));
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            return enter_capsule(ray, capsule.getUpAxis(), double(capsule.getHalfHeight()),
                                 double(capsule.getRadius()));
        }
        default:
            return std::nullopt;
    }
}

/// Tests one primitive and hands a hit nearer than the callback's nearest to it.
void report_primitive(const btCollisionObject* object, const btCollisionShape& shape,
                      const btTransform& pose, const btVector3& from, const btVector3& to,
                      btCollisionWorld::LocalShapeInfo* part, btCollisionWorld::RayResultCallback& cb) {
    const std::optional<Entry> entry = enter_primitive(shape, into(pose, from, to));
    if (!entry || !(btScalar(entry->fraction) < cb.m_closestHitFraction)) return;
    const btVector3 normal = pose.getBasis() * to_bt(entry->normal);
    btCollisionWorld::LocalRayResult result(object, part, normal, btScalar(entry->fraction));
    cb.addSingleResult(result, true);
}

bool all_parts_primitive(const btCompoundShape& compound) {
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (!is_primitive(*compound.getChildShape(i))) return false;
    return true;
}

/// Walks the broadphase along the ray like Bullet's own world ray test, testing each admitted
/// object: primitives (alone or as the parts of a body) here, anything else by Bullet.
struct RayWalk final : btBroadphaseRayCallback {
    RayWalk(const btVector3& ray_from, const btVector3& ray_to, btCollisionWorld::RayResultCallback& callback)
        : from(ray_from), to(ray_to), cb(callback) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == btScalar(0)) return false;  // nothing can be nearer
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (cb.needsCollision(object->getBroadphaseHandle())) test(object);
        return true;
    }

    void test(btCollisionObject* object) {
        const btCollisionShape& shape = *object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (is_primitive(shape)) {
            report_primitive(object, shape, pose, from, to, nullptr, cb);
            return;
        }
        if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            if (all_parts_primitive(compound)) {
                for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                    // A part is reported as Bullet reports a compound's child.
                    btCollisionWorld::LocalShapeInfo part{-1, i};
                    report_primitive(object, *compound.getChildShape(i), pose * compound.getChildTransform(i),
                                     from, to, &part, cb);
                }
                return;
            }
        }
        btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                        btTransform(btMatrix3x3::getIdentity(), to), object, &shape, pose, cb);
    }

    btVector3 from;
    btVector3 to;
    btCollisionWorld::RayResultCallback& cb;
};

}  // namespace

void ray_test(btCollisionWorld& world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& cb) {
    if ((to - from).length2() == btScalar(0)) return;  // no direction to walk
    RayWalk walk(from, to, cb);
    world.getBroadphase()->rayTest(from, to, walk);
}

}  // namespace engine::detail
