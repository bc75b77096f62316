#include "engine/nav/nav.hpp"
#include "nav_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine::testing {
namespace {

TEST(NavMeshBuild, FlatGroundBecomesOneWalkableMesh) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(ground(-10, -10, 10, 10)));
    EXPECT_TRUE(mesh.is_built());
    EXPECT_GT(mesh.polygon_count(), 0u);
    EXPECT_GE(mesh.tile_count(), 1u);
    const auto p = mesh.nearest_point(Vec3{3, 2, -4});
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 3.0f, 1e-3f);
    EXPECT_NEAR(p->y, 0.0f, 0.15f);
    EXPECT_NEAR(p->z, -4.0f, 1e-3f);
}

TEST(NavMeshBuild, WallsKeepTheAgentRadiusAway) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(ground(-10, -10, 10, 10), {.agent_radius = 0.5f}));
    const auto p = mesh.nearest_point(Vec3{9.95f, 0, 0}, Vec3{2, 2, 2});
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 9.5f, 0.3f);  // the open edge is eroded by the radius (one cell's slack)
}

TEST(NavMeshBuild, LargeWorldIsSplitIntoTiles) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(ground(-100, -100, 100, 100), {.cell_size = 0.5f, .tile_size = 32}));
    EXPECT_GE(mesh.tile_count(), 100u);
    // A path across many tiles is found and runs straight.
    const NavPath path = mesh.find_path({-90, 0, -90}, {90, 0, 90});
    ASSERT_TRUE(path.complete);
    EXPECT_NEAR(path.length(), std::sqrt(2.0f) * 180.0f, 1.0f);
}

TEST(NavMeshBuild, RebuildCountsAGeneration) {
    NavMesh mesh;
    const uint32_t before = mesh.generation();
    mesh.build(ground(-5, -5, 5, 5));
    EXPECT_NE(mesh.generation(), before);
    const uint32_t built = mesh.generation();
    mesh.clear();
    EXPECT_FALSE(mesh.is_built());
    EXPECT_NE(mesh.generation(), built);
}

struct RefusedCase {
    const char* name;
    Triangles triangles;
    const char* diagnostic;
};

class NavMeshRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(NavMeshRefusal, BuildFailsWithADiagnostic) {
    log::Capture capture;
    NavMesh mesh;
    mesh.build(ground(-5, -5, 5, 5));  // a failed build drops the earlier mesh
    EXPECT_FALSE(mesh.build(GetParam().triangles));
    EXPECT_FALSE(mesh.is_built());
    EXPECT_FALSE(mesh.nearest_point(Vec3{0, 0, 0}).has_value());
    EXPECT_TRUE(capture.contains(GetParam().diagnostic)) << GetParam().name;
}

Triangles facing_down() {
    Triangles t = ground(-5, -5, 5, 5);
    for (std::size_t i = 0; i < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NavMeshRefusal,
    ::testing::Values(
        RefusedCase{"empty", {}, "no triangles"},
        RefusedCase{"not a number", {{0, 0, 0}, {0, 0, 1}, {0.0f / 0.0f, 0, 0}}, "not a usable number"},
        RefusedCase{"far away", {{0, 0, 0}, {0, 0, 1}, {1e9f, 0, 0}}, "not a usable number"},
        RefusedCase{"ceiling", facing_down(), "no walkable area"},
        RefusedCase{"too steep", ramp(0, 1, 0, 5, 0, 5), "no walkable area"}),
    [](const auto& p) {
        std::string n = p.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(NavMeshPath, GoesAroundAWall) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(ground(-10, -10, 10, 10) + box({-6, 0, -0.5f}, {6, 2, 0.5f})));
    const NavPath path = mesh.find_path({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(path.complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.back().z, 5.0f, 1e-3f);
    // Around one end of the wall and back: at least the two legs to a wall end.
    EXPECT_GT(path.length(), 2.0f * std::sqrt(6.5f * 6.5f + 5.0f * 5.0f) - 0.5f);
    for (const Vec3& c : path.corners) EXPECT_FALSE(std::abs(c.x) < 6.0f && std::abs(c.z) < 0.5f);
}

TEST(NavMeshPath, UnreachableEndStopsAtTheNearestReachablePoint) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(ground(-10, -5, -1, 5) + ground(1, -5, 10, 5)));
    const NavPath path = mesh.find_path({-8, 0, 0}, {8, 0, 0});
    EXPECT_FALSE(path.complete);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_NEAR(path.corners.back().x, -1.5f, 0.3f);  // the near island's eroded edge
    EXPECT_NEAR(path.corners.back().z, 0.0f, 0.3f);
}

TEST(NavMeshPath, StartOffTheMeshGivesNoPath) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(ground(-5, -5, 5, 5)));
    EXPECT_TRUE(mesh.find_path({0, 0, 500}, {0, 0, 0}).corners.empty());
    EXPECT_TRUE(NavMesh().find_path({0, 0, 0}, {1, 0, 0}).corners.empty());
}

}  // namespace
}  // namespace engine::testing
