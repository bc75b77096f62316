#pragma once
#include "engine/data/declare.hpp"
#include "engine/physics/collider.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
struct MeshBvh;
}

/// Triangles in object space: `indices` holds three vertex indices per triangle. Triangles are
/// hit from both sides; keep them wound so that cross(b - a, c - a) points out of the surface,
/// since navigation reads that side as the top.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};

/// An axis-aligned box of `size` metres centred on the origin, wound outward.
TriangleMesh box_mesh(Vec3 size);
/// A flat rectangle in the XZ plane, `size` metres (x, z), centred on the origin, facing up,
/// split into `divisions` x `divisions` cells (at least 1).
TriangleMesh plane_mesh(Vec2 size, int divisions = 1);

/// A static triangle mesh (level geometry). It is never part of a body: on an object with a
/// `Rigidbody` it stays a static collider that follows the object.
class MeshCollider : public Collider {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<MeshCollider>& type);

    MeshCollider();
    ~MeshCollider() override;

    const TriangleMesh& mesh() const;
    /// Replaces the mesh. A mesh with an index out of range, a count not a multiple of three or
    /// a non-finite vertex is refused with a diagnostic line (the collider then has no shape).
    void set_mesh(TriangleMesh mesh);
    /// Shares one mesh between many colliders (copies of one template).
    void set_mesh(std::shared_ptr<const TriangleMesh> mesh);

private:
    bool build_shape(detail::PhysicsShape& out, Vec3 scale) override;
    bool can_join_body() const override { return false; }

    std::shared_ptr<const TriangleMesh> mesh_;
    std::shared_ptr<detail::MeshBvh> bvh_;
};

}  // namespace engine
