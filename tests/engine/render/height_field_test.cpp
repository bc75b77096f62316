/*
 * Checks the surface built from a grid of heights, from the bare mesh through the renderer that
 * keeps it to the scene file that declares it. Heights run along x first and then along z, and the
 * size is that of the whole grid, not of one cell. A faulty grid is described by
 * height_field_fault, gives a mesh without triangles, and is refused by a renderer that already
 * has a good one. The last test holds the mesh against the physics collider, since the two must
 * split each cell along the same diagonal.
 */
#include "engine/data/data.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace engine {
namespace {

void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

/// 3 x 2 samples over 8 x 4 m: columns at x 0, 4, 8; rows at z 0, 4.
const std::vector<float> kSmallGrid = {0, 1, 2, 3, 4, 5};

// Sample 4 of the small grid is column 1, row 1, so it belongs at x 4, z 4 with height 4. Swapping
// rows and columns would move it.
TEST(HeightFieldMeshTest, OneVertexPerSampleAtItsGridPlaceAndTwoTrianglesPerCell) {
    const Mesh m = make_height_field(3, 2, kSmallGrid, {8, 4});
    ASSERT_EQ(m.vertex_count(), 6u);
    EXPECT_EQ(m.triangle_count(), 4u);
    ASSERT_EQ(m.normals.size(), 6u);
    ASSERT_EQ(m.uvs.size(), 6u);
    expect_near(m.positions[0], {0, 0, 0});
    expect_near(m.positions[2], {8, 2, 0});
    expect_near(m.positions[4], {4, 4, 4});
    expect_near(m.positions[5], {8, 5, 4});
    EXPECT_EQ(m.uvs[5], Vec2(1, 1));
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertex_count());
}

TEST(HeightFieldMeshTest, NormalsLeanAwayFromTheRiseAndTrianglesFaceUp) {
    // A ramp rising 1 m per metre toward +X: every normal leans toward -X by 45 degrees; a flat
    // grid's normals point straight up.
    struct Case {
        std::vector<float> heights;
        Vec3 normal;
    };
    // Samples lie 4 / 2 = 2 m apart and rise 2 m each, a slope of 1; the normal (-1, 1, 0) scaled
    // to unit length has sides of about 0.707.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 2, 4, 0, 2, 4, 0, 2, 4}, {-s, s, 0}},
        {{0, 0, 0, 2, 2, 2, 4, 4, 4}, {0, s, -s}},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Mesh m = make_height_field(3, 3, c.heights, {4, 4});
        // Samples on the border are included, so slopes taken there with a neighbour on one side
        // only must agree with those inside.
        for (Vec3 n : m.normals) expect_near(n, c.normal);
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                       d = m.positions[m.indices[t + 2]];
            // The cross product follows the order of the triangle's corners, so a reversed winding
            // turns the sign negative even where the stored normals are right.
            EXPECT_GT(dot(cross(b - a, d - a), c.normal), 0.0f) << "triangle " << t / 3 << " faces down";
        }
    }
}

TEST(HeightFieldMeshTest, NormalsOfACurvedGridFollowTheLocalSlope) {
    // Heights x * x over 0..4 m: flat at the low edge, steepest at the high edge.
    std::vector<float> heights;
    // Both rows hold 0, 1, 4, 9, 16, so there is no slope along z to tilt the normals.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 5; ++i) heights.push_back(float(i * i));
    const Mesh m = make_height_field(5, 2, heights, {4, 1});
    // At x = 2 the neighbours differ by 9 - 1 over 2 m: slope 4.
    expect_near(m.normals[2], normalized(Vec3{-4, 1, 0}));
    // The steeper the ground, the smaller the upward part of its unit normal.
    EXPECT_LT(m.normals[4].y, m.normals[1].y);
}

TEST(HeightFieldMeshTest, GridsWithAFaultGiveNoSurface) {
    struct Case {
        int columns, rows;
        std::vector<float> heights;
        Vec2 size;
        // A fragment of the message, searched for within the whole text.
        const char* fault;
    };
    const Case cases[] = {
        {1, 2, {0, 0}, {1, 1}, "at least 2 x 2"},
        {3, 2, {0, 1, 2}, {8, 4}, "3 heights for 3 x 2"},
        {2, 2, {0, 0, 0, 0}, {0, 4}, "not above zero"},
        {2, 2, {0, 0, NAN, 0}, {4, 4}, "not finite"},
        {kMaxHeightFieldSide + 1, 2, {}, {4, 4}, "too many"},
    };
    for (const Case& c : cases) {
        // The oversized grid comes with no heights at all, yet its message must name the side
        // limit; this spares the test a huge array.
        EXPECT_NE(height_field_fault(c.columns, c.rows, c.heights, c.size).find(c.fault), std::string::npos)
            << c.fault;
        EXPECT_EQ(make_height_field(c.columns, c.rows, c.heights, c.size).triangle_count(), 0u) << c.fault;
    }
    // An empty string is how a usable grid is reported.
    EXPECT_EQ(height_field_fault(3, 2, kSmallGrid, {8, 4}), "");
}

// The members initialise in the order they are declared, and each uses the one before it, so that
// order must stay.
class HeightFieldRendererTest : public ::testing::Test {
protected:
    World world;
    SceneObject& land = world.create_object("Land");
    HeightFieldRenderer& renderer = land.add<HeightFieldRenderer>();
};

TEST_F(HeightFieldRendererTest, BuildsItsSurfaceOnceAndAgainOnlyWhenTheGridChanges) {
    EXPECT_EQ(renderer.mesh(), nullptr);
    renderer.set_heights(3, 2, kSmallGrid, {8, 4});
    // Holding this pointer keeps the first mesh alive, so a rebuilt one cannot land at the same
    // address and pass for it in the comparison below.
    const std::shared_ptr<const Mesh> first = renderer.mesh();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->vertex_count(), 6u);
    // The same pointer, not merely an equal mesh, shows that asking again builds nothing.
    EXPECT_EQ(renderer.mesh(), first);

    renderer.set_heights(2, 2, {0, 0, 0, 7}, {8, 4});
    const std::shared_ptr<const Mesh> second = renderer.mesh();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_FLOAT_EQ(second->bounds_max().y, 7.0f);
}

TEST_F(HeightFieldRendererTest, RefusesAGridWithAFaultAndKeepsTheOldOne) {
    renderer.set_heights(3, 2, kSmallGrid, {8, 4});
    log::Capture capture;
    // Three by three samples need 9 heights and the grid has 6. The refusal must happen before any
    // member changes, or the rows would read 3 beside the old mesh.
    renderer.set_heights(3, 3, kSmallGrid, {8, 4});
    EXPECT_TRUE(capture.contains("refused a grid: it holds 6 heights for 3 x 3 samples"));
    EXPECT_EQ(renderer.rows(), 2);
    ASSERT_TRUE(renderer.mesh());
    EXPECT_EQ(renderer.mesh()->vertex_count(), 6u);
}

TEST(HeightFieldRendererFileTest, ASceneFileDeclaresItsGridAndMaterials) {
    // Comes before loading, which has to find the component type by the name in the text.
    register_render_types();
    World world;
    const Report report = load_scene_text(world, R"({"objects": [
        {"id": 1, "name": "Land", "components": [{"type": "HeightFieldRenderer", "fields": {
            "columns": 2, "rows": 2, "heights": [0, 1, 2, 3], "size": [10, 20],
            "materials": ["Meadow"]}}]},
        {"id": 2, "name": "Broken", "components": [{"type": "HeightFieldRenderer", "fields": {
            "columns": 2, "rows": 3, "heights": [0, 1, 2, 3], "size": [10, 20]}}]}]})");
    const auto renderers = world.scene().find_components<HeightFieldRenderer>();
    // The broken object still gets its component; its fault shows in the report and does not stop
    // the load.
    ASSERT_EQ(renderers.size(), 2u);
    const HeightFieldRenderer& land = *renderers[0];
    ASSERT_TRUE(land.mesh());
    // The last of the 2 x 2 heights sits at the far corner, at the full size of 10 by 20.
    expect_near(land.mesh()->positions[3], {10, 3, 20});
    ASSERT_TRUE(land.material());
    EXPECT_EQ(land.material()->name(), "Meadow");
    // A grid that cannot be drawn is reported with its field.
    ASSERT_EQ(report.error_count(), 1u);
    // The text leads from object to component to field; 2 x 3 samples would need 6 heights.
    EXPECT_NE(report.lines().front().find("Broken: HeightFieldRenderer.heights: the grid draws nothing: it holds 4 "
                                          "heights for 2 x 3 samples"),
              std::string::npos)
        << report.lines().front();
}

/// The surface drawn and the collider made from the same grid meet the same ray at the same
/// height: things that stand on the collider stand on what is seen.
TEST(HeightFieldMeshTest, LiesWhereTheColliderOfTheSameGridIs) {
    World world;
    Physics& physics = world.add_subsystem<Physics>();
    // Cells whose corners are far from a plane, so either diagonal split shows.
    const std::vector<float> heights = {0, 0, 6, 6, 0, 0, 0, 6, 6};
    SceneObject& land = world.create_object("Land");
    // The collider moves with its object while the mesh stays in local space, so the offset is
    // added to each ray and taken off each hit.
    land.transform().set_position({5, 1, -3});
    land.add<HeightFieldCollider>().set_heights(3, 3, heights, {8, 8});
    const Mesh m = make_height_field(3, 3, heights, {8, 8});
    const Vec3 origin{5, 1, -3};
    // The second component of a probe is a z coordinate on the grid. The first cell has corner
    // heights 0, 0, 6 and 0, so at (1, 1) one diagonal gives 1.5 and the other gives 0.
    for (const Vec2 probe : {Vec2{1, 1}, Vec2{3, 1}, Vec2{1, 3}, Vec2{3.2f, 2.9f}, Vec2{5, 1}, Vec2{7, 3},
                             Vec2{5.5f, 6.5f}, Vec2{1.5f, 6}}) {
        // The drawn height: the triangle under the probe, by barycentric weights.
        std::optional<float> drawn;
        // Stops at the first triangle that fits. A probe on a shared edge fits two, but both give
        // the same height there.
        for (std::size_t t = 0; t < m.indices.size() && !drawn; t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                       c = m.positions[m.indices[t + 2]];
            // Twice the signed area of the triangle seen from above. The weights are divided by
            // it, so its sign cancels and the winding does not matter.
            const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            const float wa = ((b.z - c.z) * (probe.x - c.x) + (c.x - b.x) * (probe.y - c.z)) / det;
            const float wb = ((c.z - a.z) * (probe.x - c.x) + (a.x - c.x) * (probe.y - c.z)) / det;
            const float wc = 1 - wa - wb;
            // The slack admits probes lying on an edge, where rounding can push a weight just
            // below zero.
            if (wa >= -1e-4f && wb >= -1e-4f && wc >= -1e-4f) drawn = wa * a.y + wb * b.y + wc * c.y;
        }
        ASSERT_TRUE(drawn) << probe.x << ", " << probe.y;
        std::optional<RaycastHit> hit;
        // The ray starts 50 m above the land's origin and reaches 50 m below it, well past the
        // heights of 0 to 6. No step runs first, so the collider must answer as soon as its
        // heights are set.
        ASSERT_TRUE((hit = physics.raycast(origin + Vec3{probe.x, 50, probe.y}, axis::down, {.max_distance = 100})));
        // The tolerance allows for rounding in the physics, yet is far smaller than the 1.5 m that
        // a different diagonal would make at the first probe.
        EXPECT_NEAR(hit->point.y - origin.y, *drawn, 0.02f) << "at " << probe.x << ", " << probe.y;
    }
}

}  // namespace
}  // namespace engine
