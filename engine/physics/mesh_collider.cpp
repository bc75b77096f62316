/*
 * Checks triangle meshes, generates simple box and plane ones, and turns a collider's mesh into a
 * Bullet shape. A mesh handed to set_mesh is validated first, because Bullet later reads its
 * arrays in place. The bounding-volume tree is built only when build_shape first needs it, then
 * kept, and each shape is a thin scaled wrapper around that tree.
 */
#include "engine/physics/mesh_collider.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/physics_world.hpp"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace detail {

/// Bullet's view of one mesh and its bounding-volume tree, built once and shared by every
/// scaled copy of the shape. It points into `mesh`, which it keeps alive.
struct MeshBvh {
    // Bullet copies the small part descriptor but not the buffers it points to, so the mesh must
    // stay unchanged and alive. Both strides are 12 bytes: three 32-bit indices per triangle and
    // three floats per vertex. The last two flags ask for a quantized tree and for building it
    // right away, which is the costly step.
    explicit MeshBvh(std::shared_ptr<const TriangleMesh> source) : mesh(std::move(source)) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = static_cast<int>(mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        arrays.addIndexedMesh(part, PHY_INTEGER);
        shape = std::make_unique<btBvhTriangleMeshShape>(&arrays, true, true);
    }

    // Members are destroyed in reverse order, so the shape goes before the arrays it reads, and
    // the arrays before the mesh they point into.
    std::shared_ptr<const TriangleMesh> mesh;
    btTriangleIndexVertexArray arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

}  // namespace detail

namespace {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices are read as packed floats");

/// Why a mesh cannot be used, or empty when it can.
std::string mesh_fault(const TriangleMesh& m) {
    // Bullet takes its counts and indices as signed ints, so larger values would turn negative.
    constexpr std::size_t limit = static_cast<std::size_t>(std::numeric_limits<int>::max());
    if (m.indices.empty()) return "it has no triangles";
    if (m.indices.size() % 3 != 0) return "its index count is not a multiple of three";
    if (m.vertices.size() > limit || m.indices.size() / 3 > limit) return "it is too large";
    // Indices count from zero: with 8 vertices, 7 is the last valid index and 8 is refused.
    for (uint32_t i : m.indices)
        if (i >= m.vertices.size()) return log::str("index ", i, " is out of range");
    for (const Vec3& v : m.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "a vertex is not finite";
    return {};
}

std::shared_ptr<const TriangleMesh> empty_mesh() {
    // One shared empty mesh stands in for "no mesh", so mesh_ is not null and mesh() can
    // dereference it unchecked.
    static const auto empty = std::make_shared<const TriangleMesh>();
    return empty;
}

}  // namespace

TriangleMesh box_mesh(Vec3 size) {
    // The absolute value keeps the winding outward for negative sizes. Below, the bits of i choose
    // each corner's signs: corner 5 (binary 101) is (+x, -y, +z).
    const Vec3 h = glm::abs(size) * 0.5f;
    TriangleMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Two triangles per face, each wound so that cross(b - a, c - a) points outward.
    m.indices = {0, 4, 6, 0, 6, 2,  // -X
                 1, 3, 7, 1, 7, 5,  // +X
                 0, 1, 5, 0, 5, 4,  // -Y
                 2, 6, 7, 2, 7, 3,  // +Y
                 0, 2, 3, 0, 3, 1,  // -Z
                 4, 5, 7, 4, 7, 6};  // +Z
    return m;
}

TriangleMesh plane_mesh(Vec2 size, int divisions) {
    // Zero or negative divisions become 1, and the cap of 1024 bounds the grid at 1025 x 1025
    // vertices.
    const int n = std::clamp(divisions, 1, 1024);
    const Vec2 s = glm::abs(size);
    TriangleMesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.vertices.push_back({s.x * (static_cast<float>(i) / static_cast<float>(n) - 0.5f), 0.0f,
                                  s.y * (static_cast<float>(j) / static_cast<float>(n) - 0.5f)});
    // Each row holds n + 1 vertices, one more than its cells. With n = 2, at(1, 1) is 1 * 3 + 1 =
    // 4, the middle of the nine vertices.
    const auto at = [n](int i, int j) { return static_cast<uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Up-facing: from (i, j) toward +Z first, then +X.
            m.indices.insert(m.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    return m;
}

MeshCollider::MeshCollider() : mesh_(empty_mesh()) {}

// The shape in the world points into bvh_, so it has to leave before the members go; the base
// destructor would run too late.
MeshCollider::~MeshCollider() { leave_physics(); }

const TriangleMesh& MeshCollider::mesh() const { return *mesh_; }

void MeshCollider::set_mesh(TriangleMesh mesh) {
    set_mesh(std::make_shared<const TriangleMesh>(std::move(mesh)));
}

void MeshCollider::set_mesh(std::shared_ptr<const TriangleMesh> mesh) {
    if (!mesh) mesh = empty_mesh();
    // A mesh without triangles is accepted silently as a way to clear the collider. A faulty one
    // is replaced by the empty mesh, so the previous mesh is not kept either.
    if (const std::string fault = mesh->indices.empty() ? std::string{} : mesh_fault(*mesh);
        !fault.empty()) {
        log::warn(log::str("physics: refused a collision mesh: ", fault));
        mesh = empty_mesh();
    }
    mesh_ = std::move(mesh);
    bvh_.reset();
    shape_changed();
}

bool MeshCollider::build_shape(detail::PhysicsShape& out, Vec3 scale) {
    if (mesh_->indices.empty()) return false;
    // A change of scale alone reuses the tree; only a different mesh object makes a new one.
    if (!bvh_ || bvh_->mesh != mesh_) bvh_ = std::make_shared<detail::MeshBvh>(mesh_);
    out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh_->shape.get(), detail::to_bt(scale));
    out.offset = btVector3(0, 0, 0);
    return true;
}

void MeshCollider::declare(Declaration<MeshCollider>& type) {
    // Its triangles come from code (`set_mesh`); scene files only mark it a trigger or not.
    type.inherit<Collider>();
}

}  // namespace engine
