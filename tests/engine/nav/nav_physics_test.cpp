#include "engine/data/data.hpp"
#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A box collider of `size` centred at `centre`, a static part of the level.
void solid(World& world, const char* name, Vec3 centre, Vec3 size) {
    auto& o = world.create_object(name);
    o.transform().set_position(centre);
    o.add<BoxCollider>().set_size(size);
}

/// Ground 20 m square with its top at y = 0, and a wall across the middle.
void level(World& world) {
    solid(world, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    solid(world, "Wall", {0, 1, 0}, {12, 2, 1});
}

TEST(NavFromPhysics, MeshFromStaticCollidersLeadsAroundTheWall) {
    World world;
    world.add_subsystem<Physics>();
    auto& nav = world.add_subsystem<NavigationSystem>();
    level(world);
    ASSERT_TRUE(nav.build_from_physics(world));
    const NavPath path = nav.mesh().find_path({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(path.complete);
    EXPECT_GT(path.length(), 15.0f);  // the straight way (10 m) is walled off
    // The wall's top is no floor: it is too high to climb onto.
    const auto top = nav.mesh().nearest_point(Vec3{0, 2.2f, 0}, Vec3{0.2f, 0.5f, 0.2f});
    EXPECT_FALSE(top.has_value());
}

TEST(NavFromPhysics, SceneLoadBuildsTheMeshAndAgentsWalkIt) {
    World world;
    world.add_subsystem<Physics>();
    auto& nav = world.add_subsystem<NavigationSystem>();
    NavAgent* agent = nullptr;
    world.change_scene("Level", 1, [&](World& w) {
        level(w);
        auto& walker = w.create_object("Walker");
        walker.transform().set_position({0, 0, -5});
        agent = &walker.add<NavAgent>();
    });
    world.step(kFrame);  // the scene change happens at the end of this frame
    ASSERT_TRUE(nav.mesh().is_built());
    ASSERT_NE(agent, nullptr);
    agent->set_destination({0, 0, 5});
    for (int i = 0; i < 1200 && !agent->has_arrived(); ++i) world.step(kFrame);
    EXPECT_TRUE(agent->has_arrived());
    EXPECT_NEAR(agent->transform().position().z, 5.0f, 0.05f);
}

/// The walled level as a scene file, on ground `side` metres square, with a "Navigation"
/// object whose settings are `fields` (a JSON object's members), or without one when `fields`
/// is null.
std::string level_file(const char* fields, int side = 20) {
    std::string text = R"({"objects": [
        {"name": "Ground", "pose": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [)" +
                       std::to_string(side) + ", 1, " + std::to_string(side) + R"(]}}]},
        {"name": "Wall", "pose": {"position": [0, 1, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [12, 2, 1]}}]})";
    if (fields)
        text += std::string(R"(, {"name": "Navigation", "components": [{"type": "NavigationSettings", "fields": {)") +
                fields + "}}]}";
    return text + "]}";
}

/// A world like the game's, which loads scene files and builds the mesh when a scene is in place.
class NavSceneFile : public ::testing::Test {
protected:
    NavSceneFile() {
        register_physics_types();
        register_nav_types();
        world.add_subsystem<Physics>();
        nav = &world.add_subsystem<NavigationSystem>();
    }
    /// Loads `text` as the next scene; its check report is in `report`.
    void load(const std::string& text) {
        world.change_scene("Level", 1, [this, text](World& w) { report = load_scene_text(w, text, "level.json"); });
        world.step(kFrame);
    }
    World world;
    NavigationSystem* nav = nullptr;
    Report report;
};

TEST_F(NavSceneFile, TheSceneSettingsAreTheBuildsAndUnwrittenOnesKeepTheDefaults) {
    load(level_file(R"("cell_size": 0.5, "agent_max_climb": 0.8, "tile_size": 32, "layer_mask": 1)"));
    EXPECT_TRUE(report.ok()) << ::testing::PrintToString(report.lines());
    ASSERT_TRUE(nav->mesh().is_built());
    const NavMeshSettings& used = nav->mesh().settings();
    EXPECT_FLOAT_EQ(used.cell_size, 0.5f);
    EXPECT_FLOAT_EQ(used.agent_max_climb, 0.8f);
    EXPECT_EQ(used.tile_size, 32);
    EXPECT_EQ(used.layer_mask, layer_bit(0));
    EXPECT_EQ(used.agent_radius, NavMeshSettings{}.agent_radius);
    EXPECT_EQ(used.cell_height, NavMeshSettings{}.cell_height);
    EXPECT_TRUE(nav->mesh().find_path({0, 0, -5}, {0, 0, 5}).complete);
    // The system's own settings are for scenes that bring none.
    EXPECT_EQ(nav->settings(), NavMeshSettings{});
    load(level_file(nullptr));
    EXPECT_EQ(nav->mesh().settings(), NavMeshSettings{});
}

TEST_F(NavSceneFile, CoarseAndFineSceneSettingsMakeDifferentMeshesThatBothLeadAroundTheWall) {
    std::size_t polygons[2] = {0, 0};
    const char* settings[2] = {R"("cell_size": 0.25)", R"("cell_size": 1, "agent_max_climb": 1.6)"};
    for (int i = 0; i < 2; ++i) {
        load(level_file(settings[i]));
        ASSERT_TRUE(nav->mesh().is_built()) << settings[i];
        const NavPath path = nav->mesh().find_path({0, 0, -5}, {0, 0, 5});
        ASSERT_TRUE(path.complete) << settings[i];
        EXPECT_GT(path.length(), 15.0f);
        polygons[i] = nav->mesh().polygon_count();
    }
    EXPECT_NE(polygons[0], polygons[1]) << polygons[0];
}

struct BadFileCase {
    const char* name;
    const char* fields;
    const char* reported;  // the validator's line, from the field on
};

class NavSceneFileRefusal : public NavSceneFile, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(NavSceneFileRefusal, IsReportedByTheValidatorAndTheSceneGetsNoMesh) {
    load(level_file(nullptr));
    ASSERT_TRUE(nav->mesh().is_built());  // the scene before has a mesh, which must not stay
    log::Capture capture;
    load(level_file(GetParam().fields));
    EXPECT_FALSE(report.ok());
    const std::string line = std::string("level.json: error: Navigation: NavigationSettings.") + GetParam().reported;
    EXPECT_NE(std::find(report.lines().begin(), report.lines().end(), line), report.lines().end())
        << ::testing::PrintToString(report.lines());
    EXPECT_FALSE(nav->mesh().is_built());
    EXPECT_TRUE(capture.contains(std::string("navigation mesh not built: NavigationSettings of \"Navigation\": ") +
                                 GetParam().reported))
        << ::testing::PrintToString(capture.lines());
}

INSTANTIATE_TEST_SUITE_P(
    Values, NavSceneFileRefusal,
    ::testing::Values(BadFileCase{"zero_cells", R"("cell_size": 0)", "cell_size: must be from 0.01 to 10 m, found 0"},
                      BadFileCase{"negative_height", R"("agent_height": -2)",
                                  "agent_height: must be greater than 0 and at most 1000 m, found -2"},
                      BadFileCase{"no_layers", R"("layer_mask": 0)", "layer_mask: takes no layer, so no geometry"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavSceneFile, AGridTooFineForTheSceneIsRefusedAtLoad) {
    log::Capture capture;
    load(level_file(R"("cell_size": 0.01)", 200));
    EXPECT_TRUE(report.ok());  // in range: only the scene's size makes it absurd
    EXPECT_FALSE(nav->mesh().is_built());
    EXPECT_TRUE(capture.contains("a grid of 20000 x 20000 cells")) << ::testing::PrintToString(capture.lines());
}

TEST_F(NavSceneFile, ReloadingTheSameSceneKeepsTheMeshAndOtherSettingsRebuildIt) {
    log::Capture capture;
    load(level_file(R"("cell_size": 0.5, "agent_max_climb": 0.8)"));
    load(level_file(R"("cell_size": 0.5, "agent_max_climb": 0.8)"));
    EXPECT_EQ(capture.count("navigation mesh built"), 1);
    EXPECT_EQ(capture.count("navigation mesh kept"), 1);
    ASSERT_TRUE(nav->mesh().is_built());
    EXPECT_TRUE(nav->mesh().find_path({0, 0, -5}, {0, 0, 5}).complete);
    load(level_file(R"("cell_size": 0.25)"));
    EXPECT_EQ(capture.count("navigation mesh built"), 2);
    // A mesh cleared or built by hand since is no longer the one to keep.
    nav->mesh().clear();
    load(level_file(R"("cell_size": 0.25)"));
    EXPECT_EQ(capture.count("navigation mesh built"), 3);
    EXPECT_TRUE(nav->mesh().is_built());
}

TEST(NavFromPhysics, TriggersAndOtherLayersAreLeftOut) {
    World world;
    world.add_subsystem<Physics>();
    auto& nav = world.add_subsystem<NavigationSystem>(NavMeshSettings{.layer_mask = layer_bit(0)});
    auto& trigger = world.create_object("Zone");
    trigger.transform().set_position({0, -0.5f, 0});
    auto& box = trigger.add<BoxCollider>();
    box.set_size({20, 1, 20});
    box.set_is_trigger(true);
    auto& other = world.create_object("Decor");
    other.set_layer(5);
    other.transform().set_position({30, -0.5f, 0});
    other.add<BoxCollider>().set_size({20, 1, 20});
    log::Capture capture;
    EXPECT_FALSE(nav.build_from_physics(world));
    EXPECT_TRUE(capture.contains("no triangles"));
}

TEST(NavFromPhysics, WithoutPhysicsTheBuildSaysWhy) {
    World world;
    auto& nav = world.add_subsystem<NavigationSystem>();
    log::Capture capture;
    EXPECT_FALSE(nav.build_from_physics(world));
    EXPECT_TRUE(capture.contains("no physics"));
}

}  // namespace
}  // namespace engine::testing
