// The static geometry of a world as world-space triangles, for building a navigation mesh.
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace engine {

using detail::to_vec;

namespace {

/// Appends a triangle turned, if need be, so that cross(b - a, c - a) points along `outward`.
void append_facing(std::vector<Vec3>& out, const btVector3& a, const btVector3& b, const btVector3& c,
                   const btVector3& outward) {
    const bool flip = (b - a).cross(c - a).dot(outward) < 0;
    out.push_back(to_vec(a));
    out.push_back(to_vec(flip ? c : b));
    out.push_back(to_vec(flip ? b : c));
}

/// A convex shape's hull in its own space.
struct Hull {
    std::vector<btVector3> vertices;
    std::vector<unsigned int> indices;  ///< three per triangle
};

/// What a sphere's or a capsule's hull depends on; other shapes have none (and no cache).
using HullKey = std::tuple<int, int, btScalar, btScalar, btScalar>;

std::optional<HullKey> hull_key(const btConvexShape& shape) {
    const int type = shape.getShapeType();
    if (type == SPHERE_SHAPE_PROXYTYPE)
        return HullKey{type, -1, static_cast<const btSphereShape&>(shape).getRadius(), 0, shape.getMargin()};
    if (type == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        return HullKey{type, capsule.getUpAxis(), capsule.getRadius(), capsule.getHalfHeight(), shape.getMargin()};
    }
    return std::nullopt;
}

Hull build_hull(const btConvexShape& shape) {
    Hull out;
    btShapeHull hull(&shape);
    if (!hull.buildHull(0)) return out;
    out.vertices.assign(hull.getVertexPointer(), hull.getVertexPointer() + hull.numVertices());
    out.indices.assign(hull.getIndexPointer(), hull.getIndexPointer() + hull.numIndices());
    return out;
}

/// The hull of `shape`; spheres and capsules of the same size share one, built once a process
/// (a hull takes a fraction of a millisecond, and a level has a few sizes in many places).
const Hull& hull_of(const btConvexShape& shape) {
    static std::mutex guard;
    static std::map<HullKey, Hull> kept;
    thread_local Hull unkept;
    const std::optional<HullKey> key = hull_key(shape);
    if (!key) return unkept = build_hull(shape);
    std::lock_guard lock(guard);
    auto it = kept.find(*key);
    if (it == kept.end()) it = kept.emplace(*key, build_hull(shape)).first;
    return it->second;
}

/// Convex shapes come out wound away from their centre.
void append_convex(std::vector<Vec3>& out, const btConvexShape& shape, const btTransform& t) {
    const btVector3 centre = t.getOrigin();
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        btVector3 corner[8];
        for (int i = 0; i < 8; ++i)
            corner[i] = t(btVector3((i & 1) ? h.x() : -h.x(), (i & 2) ? h.y() : -h.y(),
                                    (i & 4) ? h.z() : -h.z()));
        static constexpr int faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5},
                                             {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                             {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
        for (const auto& f : faces) {
            const btVector3 mid = (corner[f[0]] + corner[f[1]] + corner[f[2]]) / 3;
            append_facing(out, corner[f[0]], corner[f[1]], corner[f[2]], mid - centre);
        }
        return;
    }
    const Hull& hull = hull_of(shape);
    for (std::size_t i = 0; i + 2 < hull.indices.size(); i += 3) {
        const btVector3 a = t(hull.vertices[hull.indices[i]]);
        const btVector3 b = t(hull.vertices[hull.indices[i + 1]]);
        const btVector3 c = t(hull.vertices[hull.indices[i + 2]]);
        append_facing(out, a, b, c, (a + b + c) / 3 - centre);
    }
}

/// Mesh and height-field triangles, kept as authored (mirrored scales turned back) or, for a
/// height field, facing the object's up axis.
struct ConcaveTriangles final : btTriangleCallback {
    ConcaveTriangles(std::vector<Vec3>& sink, const btTransform& transform, bool flip_winding,
                     const btVector3* face_up)
        : out(sink), t(transform), flip(flip_winding), up(face_up) {}

    void processTriangle(btVector3* tri, int, int) override {
        const btVector3 a = t(tri[0]);
        const btVector3 b = t(tri[1]);
        const btVector3 c = t(tri[2]);
        if (up) {
            append_facing(out, a, b, c, *up);
            return;
        }
        out.push_back(to_vec(a));
        out.push_back(to_vec(flip ? c : b));
        out.push_back(to_vec(flip ? b : c));
    }

    std::vector<Vec3>& out;
    btTransform t;
    bool flip;
    const btVector3* up;
};

void append_shape(std::vector<Vec3>& out, const btCollisionShape& shape, const btTransform& t,
                  const detail::PoseStamp& pose) {
    if (shape.isConvex()) {
        append_convex(out, static_cast<const btConvexShape&>(shape), t);
        return;
    }
    if (!shape.isConcave()) return;
    const btVector3 big(btScalar(1e30), btScalar(1e30), btScalar(1e30));
    const bool mirrored = pose.scale.x * pose.scale.y * pose.scale.z < 0;
    const btVector3 up = t.getBasis().getColumn(1);
    const bool field = shape.getShapeType() == TERRAIN_SHAPE_PROXYTYPE;
    ConcaveTriangles cb(out, t, mirrored, field ? &up : nullptr);
    static_cast<const btConcaveShape&>(shape).processAllTriangles(&cb, -big, big);
}

}  // namespace

std::vector<Vec3> Physics::static_triangles(uint32_t layer_mask) {
    impl_->sync_moved();
    std::vector<Vec3> out;
    for (const detail::Standalone& e : impl_->standalone()) {
        Collider* c = e.collider;
        if (c->is_trigger() || c->is_mover() || c->attached_rigidbody()) continue;
        const detail::ColliderState& s = *c->state_;
        if (!(layer_bit(s.pose.layer) & layer_mask)) continue;
        append_shape(out, *s.built.shape, s.object->getWorldTransform(), s.pose);
    }
    return out;
}

}  // namespace engine
