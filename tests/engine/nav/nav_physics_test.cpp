#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"

#include <gtest/gtest.h>

#include <cmath>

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
