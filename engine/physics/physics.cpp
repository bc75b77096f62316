/*
 * Answers ray, sphere-sweep and overlap queries against the Bullet world and forwards simulation
 * steps to it. A query first rejects degenerate input, then calls sync_moved so that objects moved
 * since the last step are tested where they are now. It then runs a Bullet test with one of the
 * callback structs below, which filter by layer and trigger and record hits. Raw hits are mapped
 * back to scene colliders through PhysicsWorld::collider_of, using the child index when a compound
 * was hit.
 */
#include "engine/physics/physics.hpp"

#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::PhysicsWorld;
using detail::to_bt;
using detail::to_vec;
using detail::trigger_bit;

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// A ray in Bullet's terms, or nothing when the request is degenerate.
struct RaySpan {
    btVector3 from;
    btVector3 to;
    float length = 0;
};

// The direction need not have unit length, since it is divided by its own. For example, direction
// (0, 0, 2) with a maximum of 10 has length 2, is scaled by 5 and ends 10 m along +Z. An infinite
// maximum is accepted and cut to kMaxRayDistance, while NaN and negative ones are refused. Zero
// passes and gives a ray whose ends coincide.
bool make_ray(Vec3 origin, Vec3 direction, float max_distance, RaySpan& out) {
    if (!finite(origin) || !finite(direction) || std::isnan(max_distance) || max_distance < 0)
        return false;
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(len > 1e-12f)) return false;
    out.length = std::min(max_distance, kMaxRayDistance);
    out.from = to_bt(origin);
    out.to = to_bt(origin + direction * (out.length / len));
    return true;
}

/// Layer mask and trigger filter shared by every query callback.
bool admits(const btBroadphaseProxy* proxy, int mask, bool skip_triggers) {
    // This replaces Bullet's default two-way filter: only the object's own group bits are held
    // against the query's mask, and the object's collision mask plays no part.
    if (!(proxy->m_collisionFilterGroup & mask)) return false;
    return !skip_triggers ||
           !(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex() & trigger_bit);
}

/// The compound child that was hit, or -1 (a triangle of a mesh reports its part instead).
int child_of(const btCollisionWorld::LocalShapeInfo* info) {
    // Bullet reports a compound's child with part -1 and the child's number as the triangle index,
    // so its third child yields 2. Mesh triangles carry a part of 0 or more, and their triangle
    // number must not be taken for a child.
    return info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
}

btVector3 world_normal(const btVector3& n, bool in_world, const btCollisionObject* o) {
    const btVector3 w = in_world ? n : o->getWorldTransform().getBasis() * n;
    const btScalar len2 = w.length2();
    // A zero normal is passed through as it is, which avoids dividing by zero.
    return len2 > 0 ? w / btSqrt(len2) : w;
}

struct FirstRayHit final : btCollisionWorld::RayResultCallback {
    FirstRayHit(uint32_t mask, bool skip) : skip_triggers(skip) {
        m_collisionFilterMask = static_cast<int>(mask);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return admits(proxy, m_collisionFilterMask, skip_triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool in_world) override {
        // Lowering the closest fraction shortens the ray for the rest of the test, so later
        // reports can only be nearer hits and may simply overwrite this one.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = world_normal(r.m_hitNormalLocal, in_world, r.m_collisionObject);
        // The shape info is valid only during this call, so the child index is copied out now.
        child = child_of(r.m_localShapeInfo);
        return r.m_hitFraction;
    }
    bool skip_triggers;
    btVector3 normal{0, 0, 0};
    int child = -1;
};

struct AllRayHits final : btCollisionWorld::RayResultCallback {
    AllRayHits(const RaySpan& span, uint32_t mask, bool skip, std::vector<RaycastHit>& sink)
        : ray(span), skip_triggers(skip), out(sink) {
        m_collisionFilterMask = static_cast<int>(mask);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return admits(proxy, m_collisionFilterMask, skip_triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool in_world) override {
        m_collisionObject = r.m_collisionObject;
        Collider* c = PhysicsWorld::collider_of(r.m_collisionObject, child_of(r.m_localShapeInfo));
        // Returning the unchanged fraction, still 1, keeps the full ray length in play.
        if (!c) return m_closestHitFraction;
        const float distance = static_cast<float>(r.m_hitFraction) * ray.length;
        // A mesh reports every triangle it crosses, one after another: keep its nearest.
        if (!out.empty() && out.back().collider == c) {
            // If one mesh reports 12 m, then 8 m, then 20 m, the 8 m hit replaces the first and
            // the last is dropped. This looks only at the latest entry, so the list must start
            // empty.
            if (distance >= out.back().distance) return m_closestHitFraction;
            out.pop_back();
        }
        RaycastHit& h = out.emplace_back();
        h.collider = c;
        h.distance = distance;
        h.point = to_vec(ray.from.lerp(ray.to, r.m_hitFraction));
        h.normal = to_vec(world_normal(r.m_hitNormalLocal, in_world, r.m_collisionObject));
        return m_closestHitFraction;  // keep going: every hit counts
    }
    // The span and the result list are held by reference and must outlive the callback.
    const RaySpan& ray;
    bool skip_triggers;
    std::vector<RaycastHit>& out;
};

struct FirstSweepHit final : btCollisionWorld::ClosestConvexResultCallback {
    FirstSweepHit(const btVector3& from, const btVector3& to, uint32_t mask, bool skip)
        : ClosestConvexResultCallback(from, to), skip_triggers(skip) {
        m_collisionFilterMask = static_cast<int>(mask);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return admits(proxy, m_collisionFilterMask, skip_triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool in_world) override {
        // Bullet's base callback keeps the fraction, point and world normal but not the child, so
        // that is saved here before handing over.
        child = child_of(r.m_localShapeInfo);
        return ClosestConvexResultCallback::addSingleResult(r, in_world);
    }
    bool skip_triggers;
    int child = -1;
};

struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* probe, uint32_t mask, bool skip, std::vector<Collider*>& sink)
        : self(probe), skip_triggers(skip), out(sink) {
        m_collisionFilterMask = static_cast<int>(mask);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return admits(proxy, m_collisionFilterMask, skip_triggers);
    }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int index_a,
                             const btCollisionObjectWrapper* b, int, int index_b) override {
        // Bullet can report near misses with a positive gap. Zero, an exact touch, counts as an
        // overlap.
        if (p.getDistance() > 0) return 0;
        // Bullet may pass the probe as either side of the pair, so the other object and its
        // matching child index are picked together.
        const bool a_is_probe = a->getCollisionObject() == self;
        Collider* c = PhysicsWorld::collider_of(a_is_probe ? b->getCollisionObject() : a->getCollisionObject(),
                                                a_is_probe ? index_b : index_a);
        // One collider can produce several contact points but is listed once, in the order first
        // reported.
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
    const btCollisionObject* self;
    bool skip_triggers;
    std::vector<Collider*>& out;
};

}  // namespace

Physics::Physics() : impl_(std::make_unique<PhysicsWorld>(*this)) {}
Physics::~Physics() = default;

Vec3 Physics::gravity() const { return to_vec(impl_->bt().getGravity()); }

void Physics::set_gravity(Vec3 g) {
    // A gravity with a NaN or infinite component is ignored and the previous value stays.
    if (!finite(g)) return;
    impl_->bt().setGravity(to_bt(g));
}

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, const RayQuery& query) {
    RaySpan ray;
    if (!make_ray(origin, direction, query.max_distance, ray)) return std::nullopt;
    impl_->sync_moved();
    FirstRayHit cb(query.layers, query.triggers == QueryTriggers::ignore);
    detail::ray_test(impl_->bt(), ray.from, ray.to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = PhysicsWorld::collider_of(cb.m_collisionObject, cb.child);
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.collider = c;
    // Fractions run from 0 at the origin to 1 at the ray's end: 0.25 of a 40 m ray is 10 m.
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * ray.length;
    hit.point = to_vec(ray.from.lerp(ray.to, cb.m_closestHitFraction));
    hit.normal = to_vec(cb.normal);
    return hit;
}

std::vector<RaycastHit> Physics::raycast_all(Vec3 origin, Vec3 direction, const RayQuery& query) {
    std::vector<RaycastHit> out;
    raycast_all_into(out, origin, direction, query);
    return out;
}

void Physics::raycast_all_into(std::vector<RaycastHit>& out, Vec3 origin, Vec3 direction,
                               const RayQuery& query) {
    // Cleared before validation, so a refused request leaves an empty list rather than old hits.
    // The vector keeps its capacity, which lets a caller reuse it across queries without
    // allocating again.
    out.clear();
    RaySpan ray;
    if (!make_ray(origin, direction, query.max_distance, ray)) return;
    impl_->sync_moved();
    AllRayHits cb(ray, query.layers, query.triggers == QueryTriggers::ignore, out);
    detail::ray_test(impl_->bt(), ray.from, ray.to, cb);
    // Bullet's broadphase order shifts as colliders move between its trees; distance, with
    // creation order between equals, does not.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.collider->creation_sequence() < b.collider->creation_sequence();
    });
}

std::optional<RaycastHit> Physics::sphere_cast(Vec3 origin, float radius, Vec3 direction,
                                               const RayQuery& query) {
    RaySpan ray;
    if (!make_ray(origin, direction, query.max_distance, ray) || !std::isfinite(radius) || radius <= 0)
        return std::nullopt;
    // A sweep needs some travel: one shorter than a micrometre, including a maximum distance of 0,
    // finds nothing here even though make_ray accepts it.
    if ((ray.to - ray.from).length2() < btScalar(1e-12)) return std::nullopt;
    impl_->sync_moved();
    const btSphereShape sphere(radius);
    FirstSweepHit cb(ray.from, ray.to, query.layers, query.triggers == QueryTriggers::ignore);
    const btTransform from(btQuaternion::getIdentity(), ray.from);
    const btTransform to(btQuaternion::getIdentity(), ray.to);
    impl_->bt().convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = PhysicsWorld::collider_of(cb.m_hitCollisionObject, cb.child);
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.collider = c;
    // This is how far the sphere's centre travels, not the distance to the contact point. A sphere
    // of radius 0.5 swept straight at a wall 10 m away gives about 9.5, while the point lies on
    // the wall.
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * ray.length;
    hit.point = to_vec(cb.m_hitPointWorld);
    hit.normal = to_vec(cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized()
                                                          : cb.m_hitNormalWorld);
    return hit;
}

std::vector<Collider*> Physics::overlap_sphere(Vec3 centre, float radius, const OverlapQuery& query) {
    std::vector<Collider*> out;
    // A radius of zero is allowed and tests a single point; a negative one finds nothing.
    if (!finite(centre) || !std::isfinite(radius) || radius < 0) return out;
    impl_->sync_moved();
    btSphereShape sphere(radius);
    // The probe is never added to the world. It lives on the stack for this one test, and its
    // address tells the callback which side of a pair is the query.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(centre)));
    Overlaps cb(&probe, query.layers, query.triggers == QueryTriggers::ignore, out);
    impl_->bt().contactTest(&probe, cb);
    return out;
}

// The queries above already do this themselves.
void Physics::sync_transforms() { impl_->sync_moved(); }

const PhysicsStats& Physics::stats() const { return impl_->stats(); }

std::size_t Physics::collider_count() const { return impl_->collider_count(); }

void Physics::physics_step(World& world, double step_seconds) {
    // The host is set before stepping, and again before the contact update, so both work with the
    // world passed to that call.
    impl_->set_host(world);
    impl_->step(step_seconds);
}

void Physics::after_physics_step(World& world) {
    impl_->set_host(world);
    impl_->update_contacts();
}

}  // namespace engine
