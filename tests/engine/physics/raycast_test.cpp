/*
 * Builds small scenes of colliders around a ray along z and checks what the physics queries
 * report: single rays, all-hit rays, sphere casts and sphere overlaps. The tests place objects
 * through the fixture's helpers and then query physics directly when distance, point or normal
 * matter, or through first_hit and all_hits when object names are enough, where an empty name
 * means no hit. Many queries run without stepping a frame first, so colliders and transform
 * changes have to be visible to a query at once. Tests that depend on moved, destroyed or
 * relayered objects step frames before asking again.
 */
#include "physics_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

using Raycast = PhysicsTest;

TEST_F(Raycast, FirstHitReportsPointNormalDistanceAndCollider) {
    SceneObject& near = box("near", {0, 0, 10}, {2, 2, 2});
    box("far", {0, 0, 20}, {2, 2, 2});
    std::optional<RaycastHit> hit;
    // The direction has length 5, yet the distance expected below is 9 and not 9 / 5 = 1.8:
    // distance and max_distance are measured in world units, whatever the length of the direction.
    ASSERT_TRUE((hit = physics.raycast({0, 0, 0}, {0, 0, 5}, {.max_distance = 100})));  // direction need not be unit
    EXPECT_EQ(hit->collider, near.get<BoxCollider>());
    // The box is centred at z 10 with a half size of 1, so its near face lies at z 9. The normal
    // points back towards the ray's origin, hence z -1.
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 9.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(&hit->object(), &near);
}

TEST_F(Raycast, StopsAtItsLength) {
    box("wall", {0, 0, 10}, {2, 2, 2});
    // The near face is at z 9, so 8.9 ends just short of it and 9.1 just passes it.
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward, 8.9f), "");
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward, 9.1f), "wall");
    // An infinite length is a valid request, so it has to survive any arithmetic that turns the
    // length into an end point.
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward, std::numeric_limits<float>::infinity()), "wall");
}

TEST_F(Raycast, DegenerateRaysHitNothing) {
    box("wall", {0, 0, 10}, {2, 2, 2});
    // NaN compares false with everything, so a plain test such as length <= 0 would let it
    // through. The cases below put it in the direction, the origin and the length in turn.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(first_hit({0, 0, 0}, {0, 0, 0}), "");
    EXPECT_EQ(first_hit({0, 0, 0}, {nan, 0, 1}), "");
    EXPECT_EQ(first_hit({nan, 0, 0}, axis::forward), "");
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward, -5.0f), "");
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward, nan), "");
    // The all-hits query must reject a zero direction as well, with an empty list.
    EXPECT_TRUE(physics.raycast_all({0, 0, 0}, {0, 0, 0}).empty());
}

TEST_F(Raycast, LayerMaskDecidesWhatTheRaySees) {
    // The three boxes overlap along the ray with near faces at z 4.5 for front, 2.5 for ignored
    // and 9.5 for back. An answer of "back" therefore shows that both nearer boxes were filtered
    // out, not merely that back was hit.
    box("front", {0, 0, 5}, {2, 2, 1}, 5);
    box("ignored", {0, 0, 3}, {2, 2, 1}, kIgnoreRaycastLayer);
    box("back", {0, 0, 10}, {2, 2, 1}, 0);
    struct Case {
        uint32_t mask;
        const char* expected;
    };
    // The expected name is the nearest box whose layer bit is set in the mask. With kAllLayers
    // that is "ignored" at 2.5; clearing bit 5 from the default mask removes front and leaves
    // back; a mask of 0 admits nothing.
    const Case cases[] = {
        {kDefaultRaycastLayers, "front"},  // the ignore-ray-cast layer is skipped by default
        {kDefaultRaycastLayers & ~layer_bit(5), "back"},
        {layer_bit(0), "back"},
        {kAllLayers, "ignored"},
        {layer_bit(kIgnoreRaycastLayer), "ignored"},
        {0u, ""},
        // The aim ray's mask admits every layer except 2, 4, 26, 27 and 29.
        {static_cast<uint32_t>(-738197525), "front"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(first_hit({0, 0, 0}, axis::forward, 100, c.mask), c.expected) << "mask " << c.mask;
}

TEST_F(Raycast, ALayerChangeIsSeenByTheNextQuery) {
    SceneObject& wall = box("wall", {0, 0, 5});
    box("back", {0, 0, 10});
    // The wall is already settled in the world when its layer changes, so the change has to reach
    // a collider that exists rather than one being set up.
    frames(2);
    wall.set_layer(kIgnoreRaycastLayer);
    frames(1);
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "back");
}

TEST_F(Raycast, TriggersAreHitUnlessTheQueryIgnoresThem) {
    trigger_box("zone", {0, 0, 5});
    box("wall", {0, 0, 10});
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "zone");
    // Ignoring triggers must let the ray carry on to the wall behind the zone, not end as a miss.
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward, 100, kDefaultRaycastLayers, QueryTriggers::ignore),
              "wall");
    EXPECT_THAT(all_hits({0, 0, 0}, axis::forward), UnorderedElementsAre("zone", "wall"));
}

TEST_F(Raycast, ARayStartingInsideAColliderDoesNotHitIt) {
    // The ray starts inside both the box (half size 1) and the sphere (radius 3), and neither may
    // be reported on the way out.
    box("around", {0, 0, 0}, {2, 2, 2});
    SceneObject& ball = object_at("ball", {0, 0, 0});
    ball.add<SphereCollider>().set_radius(3);
    box("wall", {0, 0, 10});
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "wall");
}

/// A collider of each kind on `o` (at z 10): its face nearest the origin lies on the plane z 9.
void place_shape(SceneObject& o, const std::string& kind) {
    if (kind == "box") o.add<BoxCollider>().set_size({2, 2, 2});
    if (kind == "sphere") o.add<SphereCollider>().set_radius(1);
    if (kind == "capsule") {
        // With radius 1 the side of the upright capsule reaches z 9; its height of 4 only extends
        // it along y.
        auto& c = o.add<CapsuleCollider>();
        c.set_radius(1);
        c.set_height(4);
    }
    if (kind == "capsule end") {
        auto& c = o.add<CapsuleCollider>();
        // The height includes both round caps, so a height of 2 along z reaches 1 from the centre
        // and the tip of the cap touches z 9.
        c.set_radius(0.5f);
        c.set_height(2);
        c.set_direction(CapsuleAxis::z);
    }
    if (kind == "mesh") o.add<MeshCollider>().set_mesh(box_mesh({2, 2, 2}));
    if (kind == "body box") {
        o.add<BoxCollider>().set_size({2, 2, 2});
        // Kinematic, so gravity does not move the box away from z 10, while the collider still
        // belongs to a body.
        o.add<Rigidbody>().set_is_kinematic(true);
    }
}

// These names select the branches in place_shape and must match them exactly: an unknown name
// would add no collider at all.
const char* const kShapes[] = {"box", "sphere", "capsule", "capsule end", "mesh", "body box"};

// A slow bullet's step often ends a few millimetres short of what it is about to strike.
TEST_F(Raycast, ARayStartingJustInFrontOfAFaceHitsIt) {
    for (const char* kind : kShapes) {
        SceneObject& o = object_at(kind, {0, 0, 10});
        place_shape(o, kind);
        // The gaps run from 1 mm to 10 cm. The tolerance of 1e-4 below is a tenth of the smallest
        // gap, so a distance reported as 0 for a start that close would fail.
        for (float gap : {0.001f, 0.005f, 0.009f, 0.01f, 0.1f}) {
            SCOPED_TRACE(std::string(kind) + " gap " + std::to_string(gap));
            const Vec3 origin{0, 0, 9 - gap};
            std::optional<RaycastHit> hit;
            // The short length of 0.5 still covers the largest gap, 0.1, like a single step of a
            // slow bullet.
            ASSERT_TRUE((hit = physics.raycast(origin, axis::forward, {.max_distance = 0.5f})));
            EXPECT_EQ(&hit->object(), &o);
            EXPECT_NEAR(hit->distance, gap, 1e-4f);
            EXPECT_NEAR(hit->point.z, 9.0f, 1e-4f);
            EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
            // The all-hits query must agree with the single ray, and must not list the shape
            // twice.
            const auto all = physics.raycast_all(origin, axis::forward, {.max_distance = 0.5f});
            ASSERT_EQ(all.size(), 1u);
            EXPECT_NEAR(all[0].distance, gap, 1e-4f);
        }
        // The next shape takes the same place, so this one has to be gone first; otherwise the
        // list of hits would hold more than one entry.
        world.destroy(o);
        frames(1);
    }
}

TEST_F(Raycast, ARayStartingJustInsideAColliderPassesOutOfIt) {
    // Its near face is at z 19.5, well past the shapes at z 10, so a hit on it shows that the ray
    // left the shape unreported.
    box("wall", {0, 0, 20}, {4, 4, 1});
    for (const char* kind : kShapes) {
        if (std::string(kind) == "mesh") continue;  // a surface, hit from either side: no inside
        SceneObject& o = object_at(kind, {0, 0, 10});
        place_shape(o, kind);
        for (float depth : {0.001f, 0.005f, 0.02f, 0.5f}) {
            SCOPED_TRACE(std::string(kind) + " depth " + std::to_string(depth));
            EXPECT_EQ(first_hit({0, 0, 9 + depth}, axis::forward), "wall");
            // Going back, the ray crosses the near face from within after only `depth` units, and
            // nothing else stands on that side.
            EXPECT_EQ(first_hit({0, 0, 9 + depth}, axis::back), "");
            EXPECT_THAT(all_hits({0, 0, 9 + depth}, axis::forward), ElementsAre("wall"));
        }
        world.destroy(o);
        frames(1);
    }
}

TEST_F(Raycast, MeetsEachPrimitiveWhereItsSurfaceIs) {
    // Objects stand 20 apart along x so that a ray aimed at one cannot meet its neighbour. No
    // frame is stepped after the rotations are set, so the queries must pick up the new poses
    // themselves.
    SceneObject& turned = box("turned", {0, 0, 10}, {2, 2, 2});  // an edge faces the origin
    turned.transform().set_local_euler_angles({0, 45, 0});
    SceneObject& ball = object_at("ball", {20, 0, 10});
    ball.add<SphereCollider>().set_radius(1);
    SceneObject& moved = object_at("moved", {40, 0, 10});
    auto& offset_ball = moved.add<SphereCollider>();
    offset_ball.set_radius(0.5f);
    // The offset moves the sphere's centre to z 12, so with radius 0.5 its surface begins at z
    // 11.5.
    offset_ball.set_centre({0, 0, 2});
    SceneObject& pole = object_at("pole", {60, 0, 10});
    auto& lying = pole.add<CapsuleCollider>();
    lying.set_radius(0.5f);
    // Lying along x, the capsule spans x 58 to 62, with the centres of its caps at 58.5 and 61.5.
    lying.set_height(4);
    lying.set_direction(CapsuleAxis::x);
    SceneObject& crate = object_at("crate", {80, 0, 10});
    crate.add<BoxCollider>().set_size({2, 2, 2});
    crate.add<Rigidbody>().set_is_kinematic(true);
    // A turn about z leaves the front face on the plane z 9 but tilts the top by 30 degrees.
    // Straight above the centre the top is then 1 / cos 30 = 2 / sqrt(3), about 1.155, high.
    crate.transform().set_local_euler_angles({0, 0, 30});
    const float r2 = std::sqrt(2.0f);
    const Vec3 crate_top = crate.transform().rotation() * axis::up;
    struct Case {
        const char* what;
        Vec3 origin;
        Vec3 direction;
        // An empty name means the ray must miss; distance and normal are then not looked at.
        const char* expected;
        float distance;
        Vec3 normal;  ///< zero: either face of an edge
    };
    // Curved surfaces follow from Pythagoras. For "ball off centre" the ray is 0.6 from the centre
    // of a unit sphere, so it meets it sqrt(1 - 0.36) = 0.8 before z 10, at 9.2, with normal (0.6,
    // 0, -0.8). For "capsule cap" it passes 0.3 from the cap's centre at 61.5 with radius 0.5,
    // which gives 0.4 and a distance of 9.6. The turned box has its edges sqrt(2) from its centre,
    // so a ray at x 1.45 just misses it.
    const Case cases[] = {
        {"turned box edge", {0, 0, 0}, axis::forward, "turned", 10 - r2, {}},
        {"turned box face", {0.5f, 0, 0}, axis::forward, "turned", 10 - r2 + 0.5f, {1 / r2, 0, -1 / r2}},
        {"beside the turned box", {1.45f, 0, 0}, axis::forward, "", 0, {}},
        {"turned box from behind", {-0.5f, 0, 20}, axis::back, "turned", 10 - r2 + 0.5f, {-1 / r2, 0, 1 / r2}},
        {"ball off centre", {20.6f, 0, 0}, axis::forward, "ball", 9.2f, {0.6f, 0, -0.8f}},
        {"ball from above", {20, 30, 10}, axis::down, "ball", 29, {0, 1, 0}},
        {"ball slantwise", {10, 0, 0}, {1, 0, 1}, "ball", (10 * r2) - 1, {-1 / r2, 0, -1 / r2}},
        {"offset ball", {40, 0, 0}, axis::forward, "moved", 11.5f, {0, 0, -1}},
        {"capsule side", {60, 0, 0}, axis::forward, "pole", 9.5f, {0, 0, -1}},
        {"capsule cap", {61.8f, 0, 0}, axis::forward, "pole", 10 - 0.4f, {0.6f, 0, -0.8f}},
        {"capsule end on", {70, 0, 10}, axis::left, "pole", 8, {1, 0, 0}},
        {"beyond the capsule cap", {62.05f, 0, 0}, axis::forward, "", 0, {}},
        {"tilted body part", {80, 0, 0}, axis::forward, "crate", 9, {0, 0, -1}},
        {"tilted body part from above", {80, 30, 10}, axis::down, "crate", 30 - 2 / std::sqrt(3.0f), crate_top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<RaycastHit> hit = physics.raycast(c.origin, c.direction, {.max_distance = 100});
        const bool struck = hit.has_value();
        EXPECT_EQ(struck ? hit->object().name() : "", c.expected);
        // An empty optional must not be read, and an expected miss has no values to compare.
        if (!struck || !*c.expected) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // Rebuilds the point from the distance. The direction is normalized first because the
        // slantwise case uses (1, 0, 1), whose length is sqrt(2).
        EXPECT_NEAR(engine::distance(hit->point, c.origin + normalized(c.direction) * c.distance), 0, 1e-3f);
        if (c.normal != Vec3(0, 0, 0)) {
            EXPECT_NEAR(engine::distance(hit->normal, c.normal), 0, 1e-3f);
        }
    }
}

TEST_F(Raycast, AllHitsListsEveryColliderOnceInAStableOrder) {
    for (int i = 0; i < 12; ++i) box("box" + std::to_string(i), {0, 0, 5.0f + 3.0f * i});
    SceneObject& shell = object_at("shell", {0, 0, 2});
    shell.add<MeshCollider>().set_mesh(box_mesh({2, 2, 2}));  // crossed twice, listed once
    box("beside", {5, 0, 10});
    frames(3);  // new colliders settle into the broadphase within two steps
    const auto first = physics.raycast_all({0, 0, 0}, axis::forward, {.max_distance = 100});
    // Twelve boxes in line plus the shell; the box at x 5 lies off the ray.
    ASSERT_EQ(first.size(), 13u);
    std::vector<std::string> names;
    for (const auto& h : first) names.push_back(h.object().name());
    EXPECT_EQ(std::count(names.begin(), names.end(), "shell"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "beside"), 0);
    for (const auto& h : first) {
        EXPECT_NEAR(h.point.z, h.distance, 1e-3f);
        // The shell's mesh has faces at z 1 and z 3, and the one entry kept for it must be the
        // nearer.
        if (h.object().name() == "shell") {
            EXPECT_NEAR(h.distance, 1.0f, 1e-3f);
        }
    }
    // Whatever order the broadphase gives, it stays the same while nothing moves.
    for (int round = 0; round < 5; ++round) {
        frames(3);
        EXPECT_EQ(all_hits({0, 0, 0}, axis::forward), names) << "round " << round;
    }
}

TEST_F(Raycast, AllHitsListCollidersFarthestFirstWhateverMoves) {
    // Made in neither distance order, so neither the making nor the broadphase explains it.
    box("animal", {0, 0, 10});
    box("ground", {0, 0, 30}, {4, 4, 1});
    SceneObject& moving = box("runner", {0, 0, 20});
    // Twins at the same distance come in the order they were made.
    box("twin made first", {0, 0, 40});
    box("twin made second", {0, 0, 40});
    frames(3);
    // The distances run 40, 40, 30, 20, 10 by centre, so only the twins depend on the order of
    // making.
    const std::vector<std::string> farthest_first = {"twin made first", "twin made second",
                                                     "ground", "runner", "animal"};
    EXPECT_EQ(all_hits({0, 0, 0}, axis::forward), farthest_first);
    for (int i = 0; i < 5; ++i) {
        // The runner goes from z 20 to 22, still between animal and ground, so the order must hold
        // although the broadphase is updated.
        moving.transform().set_position({0, 0, 20.0f + 0.5f * float(i)});
        frames(1);
        EXPECT_EQ(all_hits({0, 0, 0}, axis::forward), farthest_first) << "after move " << i;
    }
    // The runner overtakes the ground: the list follows the distances.
    moving.transform().set_position({0, 0, 35});
    frames(3);
    EXPECT_EQ(all_hits({0, 0, 0}, axis::forward),
              (std::vector<std::string>{"twin made first", "twin made second", "runner", "ground",
                                        "animal"}));
}

TEST_F(Raycast, AllHitsIntoAReusedListClearsItFirst) {
    box("a", {0, 0, 5});
    // The seven stale entries must be gone even when the second query below finds nothing.
    std::vector<RaycastHit> hits(7);
    physics.raycast_all_into(hits, {0, 0, 0}, axis::forward, {.max_distance = 100});
    ASSERT_EQ(hits.size(), 1u);
    physics.raycast_all_into(hits, {0, 0, 0}, axis::back, {.max_distance = 100});
    EXPECT_TRUE(hits.empty());
}

TEST_F(Raycast, ABodysSecondColliderIsTheOneReported) {
    SceneObject& crate = object_at("crate", {0, 0, 10});
    // This collider is lifted 3 above the ray, leaving the sphere as the only part of the body in
    // its way. The hit must name the part struck, not the body's first collider.
    crate.add<BoxCollider>().set_centre({0, 3, 0});
    auto& low = crate.add<SphereCollider>();
    low.set_radius(0.5f);
    crate.add<Rigidbody>().set_is_kinematic(true);
    std::optional<RaycastHit> hit;
    ASSERT_TRUE((hit = physics.raycast({0, 0, 0}, axis::forward, {.max_distance = 100})));
    EXPECT_EQ(hit->collider, &low);
    EXPECT_EQ(hit->rigidbody(), crate.get<Rigidbody>());
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
}

TEST_F(Raycast, SphereCastTouchesWhatARayWouldMiss) {
    box("post", {0.8f, 0, 10}, {1, 1, 1});  // its near face spans x 0.3 .. 1.3
    EXPECT_EQ(first_hit({0, 0, 0}, axis::forward), "");
    std::optional<RaycastHit> hit;
    // The distance is how far the sphere's centre travels, not where the surfaces touch: sqrt(0.25
    // - 0.09) = 0.4 before the face at z 9.5 gives 9.1.
    ASSERT_TRUE((hit = physics.sphere_cast({0, 0, 0}, 0.5f, axis::forward, {.max_distance = 100})));
    EXPECT_EQ(hit->object().name(), "post");
    // It meets the post's edge at x 0.3 when its centre is 0.4 short of the face (a little
    // later: box edges are rounded by Bullet's collision margin).
    EXPECT_NEAR(hit->distance, 9.1f, 0.03f);
    // A radius of 0.2 does not reach the post's edge at x 0.3.
    EXPECT_FALSE((hit = physics.sphere_cast({0, 0, 0}, 0.2f, axis::forward, {.max_distance = 100})));
}

TEST_F(Raycast, OverlapSphereFindsCollidersWithinReach) {
    box("near", {1, 0, 0});
    box("far", {5, 0, 0});
    // The zone spans x -2 to -1, so a reach of 1.2 touches it without containing its centre.
    // Overlap means touching the shape, not holding its middle.
    trigger_box("zone", {-1.5f, 0, 0}, {1, 1, 1});
    std::vector<std::string> names;
    for (Collider* c : physics.overlap_sphere({0, 0, 0}, 1.2f)) names.push_back(c->object().name());
    EXPECT_THAT(names, UnorderedElementsAre("near", "zone"));
    EXPECT_EQ(physics.overlap_sphere({0, 0, 0}, 1.2f, {.triggers = QueryTriggers::ignore}).size(), 1u);
}

}  // namespace
}  // namespace engine::testing
