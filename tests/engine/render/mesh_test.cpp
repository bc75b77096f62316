#include "engine/render/render.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Shape {
    Primitive primitive;
    Vec3 min, max;
    bool closed;
};

const Shape kShapes[] = {
    {Primitive::box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {Primitive::sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {Primitive::capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {Primitive::cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {Primitive::quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
    {Primitive::plane, {-5, 0, -5}, {5, 0, 5}, false},
};

void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(PrimitiveMeshTest, EveryPrimitiveIsWellFormed) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::string(primitive_name(s.primitive)));
        const auto mesh = primitive_mesh(s.primitive);
        ASSERT_TRUE(mesh);
        ASSERT_GT(mesh->triangle_count(), 0u);
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        ASSERT_EQ(mesh->normals.size(), mesh->vertex_count());
        ASSERT_EQ(mesh->uvs.size(), mesh->vertex_count());
        for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertex_count());
        for (Vec3 n : mesh->normals) ASSERT_NEAR(length(n), 1.0f, 1e-4f);
        expect_near(mesh->bounds_min(), s.min);
        expect_near(mesh->bounds_max(), s.max);
    }
}

TEST(PrimitiveMeshTest, TrianglesWindTowardTheirNormalsAndFaceOutward) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::string(primitive_name(s.primitive)));
        const Mesh& m = *primitive_mesh(s.primitive);
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            const Vec3 face = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
            ASSERT_GT(length(face), 0.0f) << "degenerate triangle " << t / 3;
            ASSERT_GT(dot(face, m.normals[a]), 0.0f) << "triangle " << t / 3 << " winds backward";
            const Vec3 centre = (m.positions[a] + m.positions[b] + m.positions[c]) / 3.0f;
            if (s.closed) {
                ASSERT_GT(dot(face, centre), 0.0f) << "triangle " << t / 3 << " faces in";
            }
        }
    }
}

TEST(PrimitiveMeshTest, QuadFacesACameraLookingForward) {
    const Mesh& quad = *primitive_mesh(Primitive::quad);
    for (Vec3 n : quad.normals) expect_near(n, axis::back);
    for (Vec3 n : primitive_mesh(Primitive::plane)->normals) expect_near(n, axis::up);
}

TEST(PrimitiveMeshTest, NamesMapBothWays) {
    for (const Shape& s : kShapes)
        EXPECT_EQ(primitive_from_name(primitive_name(s.primitive)), s.primitive);
    EXPECT_EQ(primitive_from_name("Box"), Primitive::box);
    EXPECT_EQ(primitive_from_name("Teapot"), std::nullopt);
}

TEST(PrimitiveMeshTest, BuildersKeepTessellationWithinLimits) {
    EXPECT_GT(make_sphere(1, 0, 0).triangle_count(), 0u);
    EXPECT_LE(make_plane({1, 1}, 1000000).triangle_count(), 2u * 256 * 256);
    const Mesh capsule = make_capsule(0.25f, 3.0f, 8, 5);
    EXPECT_NEAR(capsule.bounds_max().y, 1.5f, 1e-4f);
    EXPECT_NEAR(capsule.bounds_max().x, 0.25f, 1e-4f);
}

TEST(MeshRendererTest, PrimitiveNamesSetTheMeshAndOtherNamesWait) {
    World world;
    MeshRenderer& r = world.create_object("Icon").add<MeshRenderer>();
    r.set_mesh_name("Quad");
    EXPECT_EQ(r.mesh(), primitive_mesh(Primitive::quad));
    r.set_mesh_name("deer_lod0");
    EXPECT_EQ(r.mesh_name(), "deer_lod0");
    EXPECT_EQ(r.mesh(), nullptr);
}

}  // namespace
}  // namespace engine
