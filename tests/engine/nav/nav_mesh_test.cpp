/*
 * Tests NavMesh directly, without a world or agents: building it from triangles, refusing bad
 * geometry or settings, and answering nearest-point and path queries. Small levels are put
 * together from rectangles, ramps and boxes, and the expected numbers follow from their sizes.
 * Refusals are driven by tables whose rows pair an input with a fragment of the expected message,
 * which a log::Capture opened before the build picks up. Each test makes its own meshes.
 */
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
    // The query starts 2 m above the ground, so the default search range has to reach down to the
    // surface while x and z stay as given.
    const auto p = mesh.nearest_point(Vec3{3, 2, -4});
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 3.0f, 1e-3f);
    EXPECT_NEAR(p->y, 0.0f, 0.15f);
    EXPECT_NEAR(p->z, -4.0f, 1e-3f);
}

TEST(NavMeshBuild, WallsKeepTheAgentRadiusAway) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(ground(-10, -10, 10, 10), {.agent_radius = 0.5f}));
    // The point is on the ground but outside the eroded mesh; the second argument lets the search
    // reach 2 m along each axis to find the edge.
    const auto p = mesh.nearest_point(Vec3{9.95f, 0, 0}, Vec3{2, 2, 2});
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 9.5f, 0.3f);  // the open edge is eroded by the radius (one cell's slack)
}

TEST(NavMeshBuild, LargeWorldIsSplitIntoTiles) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(ground(-100, -100, 100, 100), {.cell_size = 0.5f, .tile_size = 32}));
    // 200 m at 0.5 m is 400 cells a side, or 12.5 tiles of 32 cells, so well over 100 tiles are
    // needed to cover the ground.
    EXPECT_GE(mesh.tile_count(), 100u);
    // A path across many tiles is found and runs straight.
    const NavPath path = mesh.find_path({-90, 0, -90}, {90, 0, 90});
    ASSERT_TRUE(path.complete);
    // The straight diagonal over 180 m in both x and z is about 254.6 m; a path that zigzagged at
    // tile borders would be longer.
    EXPECT_NEAR(path.length(), std::sqrt(2.0f) * 180.0f, 1.0f);
}

TEST(NavMeshBuild, RebuildCountsAGeneration) {
    NavMesh mesh;
    const uint32_t before = mesh.generation();
    mesh.build(ground(-5, -5, 5, 5));
    // Only a change is asked for, not a step of one. Clearing has to change the number too, so a
    // holder of an old value also notices that the mesh is gone.
    EXPECT_NE(mesh.generation(), before);
    const uint32_t built = mesh.generation();
    mesh.clear();
    EXPECT_FALSE(mesh.is_built());
    EXPECT_NE(mesh.generation(), built);
}

// One input that must be refused; the name becomes part of the test's name, so it has to be unique
// within its table.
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
    // Exchanging two corners reverses a triangle's winding, which turns its normal from up to down
    // and the ground into a ceiling.
    for (std::size_t i = 0; i < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
    return t;
}

// Each row fails for its own reason. The value 1e9 is a proper number but too large to use, and
// the ramp rises 5 m over 1 m, about 79 degrees, too steep to walk.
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
        // GoogleTest accepts only letters, digits and underscores in parameter names.
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

struct BadSettingsCase {
    const char* name;
    NavMeshSettings settings;
    const char* field;
    const char* message;  // a fragment of what is said about the field
};

class NavMeshBadSettings : public ::testing::TestWithParam<BadSettingsCase> {};

TEST_P(NavMeshBadSettings, AreNamedByFieldAndRefusedByTheBuild) {
    const BadSettingsCase& c = GetParam();
    const auto problems = settings_problems(c.settings);
    // Exactly one problem is expected, so a new row must leave all other settings valid, including
    // those checked against each other.
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_EQ(problems[0].field, c.field);
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;

    log::Capture capture;
    NavMesh mesh;
    EXPECT_FALSE(mesh.build(ground(-5, -5, 5, 5), c.settings));
    EXPECT_FALSE(mesh.is_built());
    // The build must log the same text that settings_problems() returns, so both ways of learning
    // about a bad setting agree.
    EXPECT_TRUE(capture.contains("navigation mesh build refused: " + problems[0].text()));
}

// The last three rows use values that are acceptable alone and fail only in combination: a radius
// of 50 m is within 0 to 100 m, but at 0.1 m per cell it makes 500 cells.
INSTANTIATE_TEST_SUITE_P(
    Values, NavMeshBadSettings,
    ::testing::Values(
        BadSettingsCase{"zero cells", {.cell_size = 0.0f}, "cell_size", "must be from 0.01 to 10 m, found 0"},
        BadSettingsCase{"negative cells", {.cell_size = -0.5f}, "cell_size", "found -0.5"},
        BadSettingsCase{"flat cells", {.cell_height = 0.0f}, "cell_height", "must be from 0.01"},
        BadSettingsCase{"no agent height", {.agent_height = 0.0f}, "agent_height", "greater than 0"},
        BadSettingsCase{"height not a number", {.agent_height = std::nanf("")}, "agent_height", "must be a number"},
        BadSettingsCase{"negative radius", {.agent_radius = -1.0f}, "agent_radius", "from 0 to 100 m"},
        BadSettingsCase{"overhanging slope", {.agent_max_slope = 120.0f}, "agent_max_slope", "to 90 degrees"},
        BadSettingsCase{"tiny tiles", {.tile_size = 8}, "tile_size", "from 16 to 1024 cells, found 8"},
        BadSettingsCase{"huge tiles", {.tile_size = 100000}, "tile_size", "found 100000"},
        BadSettingsCase{"no edge error", {.max_edge_error = 0.0f}, "max_edge_error", "greater than 0"},
        BadSettingsCase{"negative region", {.min_region_area = -4.0f}, "min_region_area", "square metres"},
        BadSettingsCase{"no layers", {.layer_mask = 0}, "layer_mask", "takes no layer"},
        BadSettingsCase{"radius in cells", {.cell_size = 0.1f, .agent_radius = 50.0f}, "agent_radius",
                        "500 cells of cell_size 0.1 m, more than 127"},
        BadSettingsCase{"height in cells", {.cell_height = 0.01f, .agent_height = 5.0f}, "agent_height",
                        "500 cells of cell_height 0.01 m, more than 255"},
        BadSettingsCase{"climb over the head", {.agent_height = 1.0f, .agent_max_climb = 1.5f}, "agent_max_climb",
                        "not below agent_height (1 m)"}),
    [](const auto& p) {
        std::string n = p.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(NavMeshSettingsCheck, TheDefaultsHaveNoProblem) { EXPECT_TRUE(settings_problems({}).empty()); }

TEST(NavMeshSettingsCheck, AGridTooLargeForTheWorldIsRefusedBeforeAnyTileIsMade) {
    log::Capture capture;
    NavMesh mesh;
    // 200 m square at 1 cm is 4e8 cells: in range for a small room, absurd for this world.
    EXPECT_FALSE(mesh.build(ground(-100, -100, 100, 100), {.cell_size = 0.01f}));
    EXPECT_FALSE(mesh.is_built());
    // 200 m / 0.01 m = 20000 cells along each side.
    EXPECT_TRUE(capture.contains("a grid of 20000 x 20000 cells")) << ::testing::PrintToString(capture.lines());
    EXPECT_TRUE(capture.contains("use a larger cell_size"));
}

TEST(NavMeshSettingsCheck, GeometryTooHighForTheCellHeightIsRefused) {
    log::Capture capture;
    NavMesh mesh;
    // 1000 m of tower at 0.1 m cells is past the library's span heights; the top would be cut off.
    EXPECT_FALSE(mesh.build(ground(-10, -10, 10, 10) + box({5, 0, 5}, {6, 1000, 6})));
    // At 0.1 m per step the tower would need 10000 height steps.
    EXPECT_TRUE(capture.contains("use a larger cell_height")) << ::testing::PrintToString(capture.lines());
}

TEST(NavMeshSettingsCheck, CoarseAndFineCellsBothMakeMeshesThatLeadAroundAWall) {
    const Triangles level = ground(-10, -10, 10, 10) + box({-6, 0, -0.5f}, {6, 2, 0.5f});
    NavMesh fine, coarse;
    ASSERT_TRUE(fine.build(level, {.cell_size = 0.25f}));
    ASSERT_TRUE(coarse.build(level, {.cell_size = 1.0f, .agent_max_climb = 1.6f}));
    EXPECT_FLOAT_EQ(coarse.settings().cell_size, 1.0f);
    for (const NavMesh* mesh : {&fine, &coarse}) {
        const NavPath path = mesh->find_path({0, 0, -5}, {0, 0, 5});
        ASSERT_TRUE(path.complete);
        // Straight through the wall would be 10 m. The tightest way round its bare corners is 7.5
        // + 1 + 7.5 = 16 m, so anything above 15 shows a real detour.
        EXPECT_GT(path.length(), 15.0f);
    }
    // The open edge loses its outermost cell (a ledge) and the agent radius in whole cells:
    // three quarters of a metre of fine cells, two metres of coarse ones.
    const auto fine_edge = fine.nearest_point(Vec3{9.95f, 0, -5}, Vec3{2, 2, 2});
    // The search only just reaches the coarse mesh: 9.95 - 8.0 = 1.95 m, inside the 2 m range.
    const auto coarse_edge = coarse.nearest_point(Vec3{9.95f, 0, -5}, Vec3{2, 2, 2});
    ASSERT_TRUE(fine_edge && coarse_edge);
    // Fine cells lose one for the ledge and two for the radius: 10 - 0.25 - 0.5 = 9.25. Coarse
    // cells lose one for each: 10 - 1 - 1 = 8.
    EXPECT_NEAR(fine_edge->x, 9.25f, 0.1f);
    EXPECT_NEAR(coarse_edge->x, 8.0f, 0.1f);
}

TEST(NavMeshPath, GoesAroundAWall) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(ground(-10, -10, 10, 10) + box({-6, 0, -0.5f}, {6, 2, 0.5f})));
    const NavPath path = mesh.find_path({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(path.complete);
    // The start, at least one turn at a wall end, and the goal.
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
    // An unreachable goal still gives a path, only marked incomplete; the ASSERT also guards the
    // back() calls below.
    ASSERT_FALSE(path.corners.empty());
    EXPECT_NEAR(path.corners.back().x, -1.5f, 0.3f);  // the near island's eroded edge
    EXPECT_NEAR(path.corners.back().z, 0.0f, 0.3f);
}

TEST(NavMeshPath, StartOffTheMeshGivesNoPath) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(ground(-5, -5, 5, 5)));
    // A start far off the mesh gives no corners at all, unlike an unreachable end, which is
    // replaced by the nearest reachable point. A mesh that was never built answers the same way.
    EXPECT_TRUE(mesh.find_path({0, 0, 500}, {0, 0, 0}).corners.empty());
    EXPECT_TRUE(NavMesh().find_path({0, 0, 0}, {1, 0, 0}).corners.empty());
}

}  // namespace
}  // namespace engine::testing
