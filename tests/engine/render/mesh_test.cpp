/*
 * Checks the built-in primitive meshes at every level of detail, then how a MeshRenderer picks
 * among them. One table of shapes drives most of the tests: each shape is fetched through
 * primitive_mesh, and its arrays, extents, winding and edges are measured directly. The geometric
 * checks rely on the shapes being centred on the origin. The last tests move between primitives,
 * names and meshes made in code, and check which mesh and primitive the renderer reports after
 * each change.
 */
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace engine {
namespace {

// The extents are those of the full level. The closed flag marks a shape that encloses a volume,
// and only such shapes are tested for facing outward and for having no open edges.
struct Shape {
    Primitive primitive;
    Vec3 min, max;
    bool closed;
};

// Box, sphere and quad span 1 unit, capsule and cylinder are 2 tall and 1 wide, and the plane is
// 10 by 10. The quad has no depth along Z and the plane none along Y, so both their limits there
// are 0.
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

TEST(PrimitiveMeshTest, EveryPrimitiveIsWellFormedAtEveryLevel) {
    for (const Shape& s : kShapes)
        for (int level = 0; level < kDetailLevels; ++level) {
            SCOPED_TRACE(std::string(primitive_name(s.primitive)) + " at level " + std::to_string(level));
            const auto mesh = primitive_mesh(s.primitive, level);
            ASSERT_TRUE(mesh);
            ASSERT_GT(mesh->triangle_count(), 0u);
            ASSERT_EQ(mesh->indices.size() % 3, 0u);
            ASSERT_EQ(mesh->normals.size(), mesh->vertex_count());
            ASSERT_EQ(mesh->uvs.size(), mesh->vertex_count());
            for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertex_count());
            for (Vec3 n : mesh->normals) ASSERT_NEAR(length(n), 1.0f, 1e-4f);
            // A coarse level's vertices lie on the shape, so it reaches nearly as far as the full one.
            const Vec3 lo = mesh->bounds_min(), hi = mesh->bounds_max();
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_LE(hi[axis], s.max[axis] + 1e-4f);
                EXPECT_GE(lo[axis], s.min[axis] - 1e-4f);
                // Coarse facets may cut the extent by at most 15 percent: a sphere with a limit of
                // 0.5 must still reach 0.425. On the flat axis of a quad or plane the bound
                // becomes 0 and still holds.
                EXPECT_GE(hi[axis], s.max[axis] * 0.85f);
                EXPECT_LE(lo[axis], s.min[axis] * 0.85f);
            }
            if (level == 0) {
                expect_near(lo, s.min);
                expect_near(hi, s.max);
            }
        }
}

TEST(PrimitiveMeshTest, TrianglesWindTowardTheirNormalsAndFaceOutwardAtEveryLevel) {
    for (const Shape& s : kShapes)
        for (int level = 0; level < kDetailLevels; ++level) {
            SCOPED_TRACE(std::string(primitive_name(s.primitive)) + " at level " + std::to_string(level));
            const Mesh& m = *primitive_mesh(s.primitive, level);
            for (std::size_t t = 0; t < m.indices.size(); t += 3) {
                const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
                // The cross product points to the side from which a, b, c run counterclockwise,
                // and its length is twice the triangle's area, so a length of 0 means the corners
                // lie on one line.
                const Vec3 face = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
                ASSERT_GT(length(face), 0.0f) << "degenerate triangle " << t / 3;
                ASSERT_GT(dot(face, m.normals[a]), 0.0f) << "triangle " << t / 3 << " winds backward";
                const Vec3 centre = (m.positions[a] + m.positions[b] + m.positions[c]) / 3.0f;
                // A closed shape here is convex around the origin, so the direction from the
                // origin to a triangle's centre points outward and a positive dot product means
                // the face does too. The quad and plane pass through the origin, where this
                // product would be 0, so they are left out.
                if (s.closed) {
                    ASSERT_GT(dot(face, centre), 0.0f) << "triangle " << t / 3 << " faces in";
                }
            }
        }
}

/// Edges of `mesh` that do not join exactly two triangles wound against each other, with
/// vertices at one place (a texture seam, a pole) taken as one.
int open_edges(const Mesh& mesh) {
    std::map<std::tuple<long, long, long>, int> place_of;
    // Numbers each distinct position, in the order first met, after rounding to steps of 0.0001:
    // 0.5 becomes 5000. try_emplace keeps the number already there when the position is known, so
    // the copies of a vertex along a seam share one.
    const auto place = [&](uint32_t i) {
        const Vec3 p = mesh.positions[i] * 1e4f;
        const auto key = std::tuple{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
        return place_of.try_emplace(key, int(place_of.size())).first->second;
    };
    // Counts each edge by direction. In a closed surface, neighbouring triangles run along their
    // shared edge in opposite ways, so each direction occurs once. A lone triangle gives three
    // edges without a partner and a result of 3.
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = place(mesh.indices[t + std::size_t(k)]), b = place(mesh.indices[t + std::size_t(k + 1) % 3]);
            // Vertices that merge at a pole can make an edge of no length, which joins nothing and
            // must not be counted.
            if (a != b) ++directed[{a, b}];
        }
    int open = 0;
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        // An edge is open if its direction occurs more than once, or if its reverse is absent or
        // repeated. Each direction is judged separately, so one faulty edge can add 2 to the
        // result.
        open += count != 1 || back == directed.end() || back->second != 1;
    }
    return open;
}

TEST(PrimitiveMeshTest, CoarserLevelsOfTheRoundedShapesHaveFewerTrianglesAndStayClosed) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::string(primitive_name(s.primitive)));
        const bool rounded = s.primitive == Primitive::sphere || s.primitive == Primitive::capsule ||
                             s.primitive == Primitive::cylinder;
        if (s.closed) {
            EXPECT_EQ(open_edges(*primitive_mesh(s.primitive)), 0);
        }
        for (int level = 1; level < kDetailLevels; ++level) {
            const auto& finer = primitive_mesh(s.primitive, level - 1);
            const auto& mesh = primitive_mesh(s.primitive, level);
            // The pointers are compared, so a box, quad or plane must hand out the very same mesh
            // at each level. The checks for fewer triangles would fail for them and are skipped.
            if (!rounded) {
                EXPECT_EQ(mesh, finer) << "a flat shape has one level";
                continue;
            }
            EXPECT_LT(mesh->triangle_count(), finer->triangle_count()) << level;
            EXPECT_EQ(open_edges(*mesh), 0) << level;
        }
        // Levels outside the range are the nearest there is.
        EXPECT_EQ(primitive_mesh(s.primitive, -2), primitive_mesh(s.primitive, 0));
        EXPECT_EQ(primitive_mesh(s.primitive, 99), primitive_mesh(s.primitive, kDetailLevels - 1));
    }
    // The coarsest is a handful of segments round.
    EXPECT_LE(primitive_mesh(Primitive::sphere, kDetailLevels - 1)->triangle_count(), 48u);
}

TEST(PrimitiveMeshTest, FacetsSpreadRoundTheLargestCurvedHalfExtent) {
    struct Case {
        Primitive primitive;
        Vec3 scale;
        float radius;
    };
    // The radius is 0.5 times the largest scale, ignoring sign, over the axes along which the
    // shape curves. The sphere scaled by 0.2, 1.5 and -0.4 gives 0.5 * 1.5 = 0.75. The cylinder
    // leaves out its length of 4 and gives 0.5 * 0.2 = 0.1. Shapes with flat faces give 0.
    const Case cases[] = {
        {Primitive::sphere, {1, 1, 1}, 0.5f},
        {Primitive::sphere, {0.2f, 1.5f, -0.4f}, 0.75f},
        {Primitive::capsule, {0.2f, 0.6f, 0.3f}, 0.3f},  // its ends curve over 0.3 m along Y
        {Primitive::cylinder, {0.1f, 4.0f, 0.2f}, 0.1f},  // straight along its length
        {Primitive::box, {3, 3, 3}, 0.0f},
        {Primitive::quad, {3, 3, 3}, 0.0f},
        {Primitive::plane, {3, 3, 3}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(facet_radius(c.primitive, c.scale), c.radius) << primitive_name(c.primitive);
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
    // Segment counts of 0 must be raised to something that still makes triangles.
    EXPECT_GT(make_sphere(1, 0, 0).triangle_count(), 0u);
    // A plane is held to 256 squares a side with two triangles each, at most 131072, however many
    // are asked for.
    EXPECT_LE(make_plane({1, 1}, 1000000).triangle_count(), 2u * 256 * 256);
    // The height of 3 includes the rounded ends, so the top is at 1.5; if the caps were added on,
    // it would be at 1.75.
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
    // An unknown name is kept but has no mesh yet, and the quad set before must not go on being
    // drawn under it.
    EXPECT_EQ(r.mesh(), nullptr);
}

TEST(MeshRendererTest, APrimitiveComesAtEveryLevelAndAMeshFromCodeHasItsOne) {
    World world;
    MeshRenderer& r = world.create_object("Part").add<MeshRenderer>();
    r.set_mesh(Primitive::sphere);
    EXPECT_EQ(r.primitive(), Primitive::sphere);
    for (int level = 0; level < kDetailLevels; ++level)
        EXPECT_EQ(r.mesh(level), primitive_mesh(Primitive::sphere, level)) << level;
    EXPECT_EQ(r.mesh(), r.mesh(0));

    // Named like a primitive, a mesh made in code is still its own at every level.
    const auto own = std::make_shared<const Mesh>(make_sphere(0.5f, 40, 30));
    r.set_mesh(own);
    // A mesh given directly ends the link to the sphere primitive. If that link stayed, the levels
    // below would return the sphere's meshes instead of this one.
    EXPECT_EQ(r.primitive(), std::nullopt);
    for (int level = 0; level < kDetailLevels; ++level) EXPECT_EQ(r.mesh(level), own) << level;
    // Naming a primitive takes over from the mesh made in code, and the levels of detail come back
    // with it.
    r.set_mesh_name("Capsule");
    EXPECT_EQ(r.primitive(), Primitive::capsule);
    EXPECT_EQ(r.mesh(2), primitive_mesh(Primitive::capsule, 2));
}

}  // namespace
}  // namespace engine
