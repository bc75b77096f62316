#include "physics_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace engine::testing {
namespace {

using Colliders = PhysicsTest;

TEST_F(Colliders, FollowTheirObjectWhenMoved) {
    SceneObject& wall = box("wall", {0, 0, 10});
    frames(3);
    wall.transform().set_position({20, 0, 10});
    frames(1);
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "");
    EXPECT_EQ(first_hit({20, 0, 0}, axis::forward), "wall");
}

TEST_F(Colliders, AMoveIsSeenInTheNextFrameEvenWithoutAPhysicsStep) {
    SceneObject& wall = box("wall", {0, 0, 10});
    frames(3);
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "wall");
    world.time().set_time_scale(0);  // frozen: frames go on, physics steps do not
    wall.transform().set_position({20, 0, 10});
    frames(1);
    EXPECT_EQ(first_hit({20, 0, 0}, axis::forward), "wall");
}

TEST_F(Colliders, AMovingColliderIsSeenByEveryQuery) {
    SceneObject& door = box("door", {0, 0, 10});
    for (int i = 1; i <= 5; ++i) {
        door.transform().set_position({2.0f * i, 0, 10});
        frames(1);
        EXPECT_EQ(first_hit({2.0f * i, 0, 0}, axis::forward), "door");
    }
    // It has been moving, so a move between two queries of one frame is seen at once.
    door.transform().set_position({0, 0, 10});
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "door");
}

TEST_F(Colliders, SyncTransformsPicksUpATeleportAtOnce) {
    SceneObject& wall = box("wall", {0, 0, 10});
    frames(40);
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "wall");
    wall.transform().set_position({20, 0, 10});
    physics.sync_transforms();
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "");
}

TEST_F(Colliders, FollowTheirParentsAndANewParent) {
    SceneObject& cart = object_at("cart", {0, 0, 10});
    SceneObject& crate = box("crate", {0, 0, 10});
    crate.set_parent(&cart);
    SceneObject& truck = object_at("truck", {30, 0, 10});
    frames(1);

    cart.transform().set_position({10, 0, 10});
    frames(1);
    EXPECT_EQ(first_hit({10, 0, 0}, axis::forward), "crate");

    crate.set_parent(&truck, false);  // the local pose (origin) now counts from the truck
    frames(1);
    EXPECT_EQ(first_hit({10, 0, 0}, axis::forward), "");
    EXPECT_EQ(first_hit({30, 0, 0}, axis::forward), "crate");

    truck.transform().set_position({40, 0, 10});
    truck.transform().set_local_euler_angles({0, 90, 0});
    frames(1);
    EXPECT_EQ(first_hit({40, 0, 0}, axis::forward), "crate");
}

TEST_F(Colliders, OnlyWhatMovedIsReadAgainAndNothingMovedCostsNoSync) {
    for (int i = 0; i < 20; ++i) box("rock" + std::to_string(i), {3.0f * i, 0, 40});
    SceneObject& cart = object_at("cart", {0, 0, 10});
    box("front", {0, 0, 10}).set_parent(&cart);
    box("back", {0, 0, 12}).set_parent(&cart);
    SceneObject& lamp = object_at("lamp", {0, 5, 0});  // no collider on it or below it
    frames(2);

    struct Case {
        const char* what;
        std::function<void()> act;
        uint64_t passes;
        uint64_t poses;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0, 0},
        {"a frame in which nothing moved", [&] { frames(1); }, 0, 0},
        {"reading poses", [&] { cart.transform().position(); }, 0, 0},
        {"one rock moved", [&] { world.scene().find("rock3")->transform().translate({0, 1, 0}); }, 1, 1},
        {"the cart moved, carrying two", [&] { cart.transform().translate({1, 0, 0}); }, 1, 2},
        {"a rock changed layer", [&] { world.scene().find("rock5")->set_layer(4); }, 1, 1},
        {"an object without colliders moved", [&] { lamp.transform().translate({1, 0, 0}); }, 1, 0},
    };
    for (const Case& c : cases) {
        first_hit({0, 0, 0}, axis::forward);  // settles what came before
        const PhysicsStats before = physics.stats();
        c.act();
        first_hit({0, 0, 0}, axis::forward);
        first_hit({0, 1, 0}, axis::forward);  // a second query finds nothing new
        EXPECT_EQ(physics.stats().sync_passes - before.sync_passes, c.passes) << c.what;
        EXPECT_EQ(physics.stats().poses_read - before.poses_read, c.poses) << c.what;
    }
    EXPECT_EQ(first_hit({1, 0, 0}, axis::forward), "front") << "the cart's colliders went with it";
    EXPECT_EQ(first_hit({9, 0, 0}, axis::forward), "") << "rock3 rose above the ray";
    EXPECT_EQ(first_hit({15, 0, 0}, axis::forward, 100.0f, layer_bit(0)), "");
    EXPECT_EQ(first_hit({15, 0, 0}, axis::forward, 100.0f, layer_bit(4)), "rock5");
}

TEST_F(Colliders, ScaleOfTheObjectAndItsParentsApplies) {
    SceneObject& root = object_at("root", {0, 0, 0});
    root.transform().set_local_scale({2, 2, 2});
    SceneObject& wall = box("wall", {0, 0, 10});
    wall.set_parent(&root);
    wall.transform().set_local_scale({1, 1, 3});  // 6 m deep in the world: near face at z 7
    frames(1);
    std::optional<RaycastHit> hit;
    ASSERT_TRUE((hit = physics.raycast({0, 0, 0}, axis::forward, {.max_distance = 100})));
    EXPECT_NEAR(hit->distance, 7.0f, 1e-3f);

    root.transform().set_local_scale({1, 1, 1});  // at z 5 now, 3 m deep: near face at 3.5
    frames(1);
    ASSERT_TRUE((hit = physics.raycast({0, 0, 0}, axis::forward, {.max_distance = 100})));
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
}

TEST_F(Colliders, LeaveTheWorldWhenDeactivatedDisabledOrDestroyed) {
    SceneObject& wall = box("wall", {0, 0, 10});
    box("back", {0, 0, 20});
    EXPECT_EQ(physics.collider_count(), 2u);

    wall.set_active(false);
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "back");
    wall.set_active(true);
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "wall");

    wall.get<BoxCollider>()->set_enabled(false);
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "back");
    wall.get<BoxCollider>()->set_enabled(true);

    world.destroy(wall);
    frames(1);
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "back");
    EXPECT_EQ(physics.collider_count(), 1u);
}

TEST_F(Colliders, BoundsCoverTheShapeAtItsPose) {
    SceneObject& o = object_at("o", {1, 2, 3});
    auto& b = o.add<BoxCollider>();
    b.set_size({2, 4, 6});
    b.set_centre({0, 1, 0});
    o.transform().set_local_scale({1, 2, 1});
    frames(1);
    const Bounds bounds = b.bounds();
    EXPECT_NEAR(bounds.centre().y, 4.0f, 1e-3f);
    EXPECT_NEAR(bounds.size().x, 2.0f, 1e-3f);
    EXPECT_NEAR(bounds.size().y, 8.0f, 1e-3f);
    EXPECT_NEAR(bounds.size().z, 6.0f, 1e-3f);

    o.transform().set_local_euler_angles({0, 90, 0});  // x and z swap places
    frames(1);
    EXPECT_NEAR(b.bounds().size().x, 6.0f, 1e-3f);
    EXPECT_NEAR(b.bounds().size().z, 2.0f, 1e-3f);

    o.set_active(false);
    EXPECT_EQ(b.bounds().size(), Vec3(0, 0, 0));
}

TEST_F(Colliders, CapsuleRunsAlongItsDirection) {
    SceneObject& o = object_at("pole", {0, 0, 10});
    auto& c = o.add<CapsuleCollider>();
    c.set_radius(0.5f);
    c.set_height(4);
    c.set_direction(CapsuleAxis::x);
    EXPECT_EQ(first_hit({1.8f, 0, 0}, axis::forward), "pole");
    EXPECT_EQ(first_hit({0, 1.8f, 0}, axis::forward), "");
    c.set_direction(CapsuleAxis::y);
    EXPECT_EQ(first_hit({1.8f, 0, 0}, axis::forward), "");
    EXPECT_EQ(first_hit({0, 1.8f, 0}, axis::forward), "pole");
}

TEST_F(Colliders, HeightFieldSamplesSitWhereTheGridSays) {
    SceneObject& land = object_at("land", {10, 0, 20});
    auto& field = land.add<HeightFieldCollider>();
    // 3 x 2 samples over 8 x 4 m: columns at x 0, 4, 8; rows at z 0, 4.
    field.set_heights(3, 2, {0, 1, 2, 3, 4, 5}, {8, 4});
    struct Case {
        Vec3 above;
        float height;
    };
    // Samples on the grid's rim are probed a centimetre inside it.
    const Case cases[] = {{{10.01f, 50, 20.01f}, 0}, {{14, 50, 20.01f}, 1}, {{17.99f, 50, 20.01f}, 2},
                          {{10.01f, 50, 23.99f}, 3}, {{17.99f, 50, 23.99f}, 5},
                          {{12, 50, 20.01f}, 0.5f}, {{14, 50, 23.99f}, 4}};
    for (const Case& c : cases) {
        std::optional<RaycastHit> hit;
        ASSERT_TRUE((hit = physics.raycast(c.above, axis::down, {.max_distance = 100}))) << c.above.x << "," << c.above.z;
        EXPECT_NEAR(hit->point.y, c.height, 0.02f) << c.above.x << "," << c.above.z;
    }
    EXPECT_EQ(first_hit({9, 50, 20}, axis::down), "");  // outside the grid
}

/// Ground whose height depends on x alone, piecewise linear between columns `spacing` metres
/// apart from x = `x0`, over z from 0 to `depth`: every cell is flat across z, so it is the same
/// ground whichever way the cells are split into triangles.
struct Ridges {
    std::vector<float> columns;
    float x0 = 0, spacing = 1, depth = 1;

    /// Metres along the unit `dir` to where a ray from `from` (not under the ground) first
    /// meets the ground, found by small steps.
    std::optional<float> first_hit(Vec3 from, Vec3 dir, float max_distance) const {
        constexpr float kStep = 0.001f;
        const float x1 = x0 + spacing * float(columns.size() - 1);
        for (float d = 0; d <= max_distance; d += kStep) {
            const Vec3 p = from + dir * d;
            if (p.x < x0 || p.x > x1 || p.z < 0 || p.z > depth) continue;
            const float at = (p.x - x0) / spacing;
            const auto i = std::size_t(std::min(at, float(columns.size() - 2)));
            const float t = at - float(i);
            if (p.y <= columns[i] * (1 - t) + columns[i + 1] * t) return d;
        }
        return std::nullopt;
    }
    std::vector<float> heights(int rows) const {
        std::vector<float> out;
        for (int r = 0; r < rows; ++r) out.insert(out.end(), columns.begin(), columns.end());
        return out;
    }
};

TEST_F(Colliders, LongRaysOverAHeightFieldMeetTheFirstRiseTheyReach) {
    // 90 x 20 samples, 2 m apart: several blocks of cells along x. Ridges of every height, one
    // tall spire far out, and a deep trench before it.
    constexpr int kColumns = 90, kRows = 20;
    Ridges ground{.columns = std::vector<float>(kColumns), .x0 = -20, .spacing = 2, .depth = 2.0f * (kRows - 1)};
    for (int i = 0; i < kColumns; ++i) ground.columns[i] = 3.0f * std::sin(float(i) * 0.7f) + float(i % 7) * 0.5f;
    ground.columns[70] = 40;
    ground.columns[60] = ground.columns[61] = -25;
    const Vec2 size{ground.spacing * (kColumns - 1), ground.depth};
    SceneObject& land = object_at("land", {ground.x0, 0, 0});
    auto& field = land.add<HeightFieldCollider>();
    field.set_heights(kColumns, kRows, ground.heights(kRows), size);
    struct Case {
        Vec3 from, toward;
    };
    const Case cases[] = {
        {{-30, 20, 10}, {1, -0.05f, 0}},     // grazing down across most of the field
        {{-30, 6.5f, 10}, {1, 0, 0.02f}},     // level, just over the lower ridges
        {{-30, 39, 5}, {1, 0, 0.1f}},         // over everything but the spire
        {{-30, 41, 5}, {1, 0, 0}},            // over the spire too: nothing
        {{200, 60, 19}, {-1, -0.3f, 0}},      // from beyond the far end, down onto the spire
        {{101, -10, 50}, {0, 0.01f, -1}},     // along the trench, below the ground either side
        {{-21, 30, 2}, {1, -0.12f, 0.05f}},   // down into the trench's side
        {{140, 30, 10}, {-1, -0.2f, 0}},      // down onto the spire's far face
        {{50, 100, 10}, {0, -1, 0}},          // straight down
    };
    auto check = [&](const Case& c) {
        const Vec3 dir = glm::normalize(c.toward);
        const std::optional<float> expected = ground.first_hit(c.from, dir, 400);
        const std::optional<RaycastHit> hit = physics.raycast(c.from, dir, {.max_distance = 400});
        ASSERT_EQ(hit.has_value(), expected.has_value()) << c.from.x << "," << c.from.y << "," << c.from.z;
        if (expected) {
            EXPECT_NEAR(hit->distance, *expected, 0.01f) << c.from.x << "," << c.from.y << "," << c.from.z;
        }
    };
    for (const Case& c : cases) check(c);
    // New heights replace the old bounds: without the spire the level ray goes on to the end.
    ground.columns[70] = 0;
    field.set_heights(kColumns, kRows, ground.heights(kRows), size);
    for (const Case& c : {cases[2], cases[7], Case{{140, 8, 10}, {-1, 0, 0}}}) check(c);
}

TEST_F(Colliders, RefusedShapeDataKeepsTheColliderOut) {
    log::Capture capture;
    SceneObject& land = object_at("land", {0, 0, 0});
    auto& field = land.add<HeightFieldCollider>();
    field.set_heights(3, 2, {0, 1, 2}, {8, 4});  // six samples need six heights
    SceneObject& rock = object_at("rock", {0, 0, 0});
    auto& mesh = rock.add<MeshCollider>();
    TriangleMesh bad = box_mesh({1, 1, 1});
    bad.indices[4] = 99;
    mesh.set_mesh(bad);
    EXPECT_EQ(physics.collider_count(), 0u);
    EXPECT_TRUE(capture.contains("height field"));
    EXPECT_TRUE(capture.contains("index 99 is out of range"));

    mesh.set_mesh(box_mesh({1, 1, 1}));  // a good mesh later brings it in
    EXPECT_EQ(physics.collider_count(), 1u);
}

TEST_F(Colliders, TriggerFlagChangesWhatQueriesThatIgnoreTriggersSee) {
    SceneObject& wall = box("wall", {0, 0, 10});
    auto ignoring = [&] {
        return first_hit({0, 0, 0}, axis::forward, 100, kDefaultRaycastLayers, QueryTriggers::ignore);
    };
    EXPECT_EQ(ignoring(), "wall");
    wall.get<BoxCollider>()->set_is_trigger(true);
    EXPECT_EQ(ignoring(), "");
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "wall");
}

}  // namespace
}  // namespace engine::testing
