/*
 * Exercises how CharacterMover turns a requested displacement into an actual one: landing,
 * sliding, stepping up, climbing, and ignoring what must not block it. Tests place colliders, then
 * either call move directly or go through walk, which alternates one world frame with one move,
 * and finally read the feet position, flags or velocity. Expected stops follow from the capsule
 * radius of 0.5: a wall face at x = 2 holds the feet at x = 1.5.
 */
#include "physics_fixture.hpp"

#include <gmock/gmock.h>

#include <tuple>

namespace engine::testing {
namespace {

/// A walker: capsule 2 m tall, radius 0.5, its object's origin at its feet.
class Mover : public PhysicsTest {
protected:
    CharacterMover& walker(Vec3 feet) {
        SceneObject& o = object_at("walker", feet);
        CharacterMover& m = o.add<CharacterMover>();
        // Raising the centre 1 m puts the bottom of the 2 m capsule at the object's origin. Height
        // and radius stay at the component's defaults, so the stops expected below depend on
        // those.
        m.set_centre({0, 1, 0});
        return m;
    }
    Vec3 feet(const CharacterMover& m) const { return m.object().transform().position(); }
    /// Walks `steps` frames with a constant horizontal velocity and gravity, as game code does.
    void walk(CharacterMover& m, Vec3 velocity, int steps) {
        for (int i = 0; i < steps; ++i) {
            // The world steps first, so the move meets colliders as that frame left them. At 4 m/s
            // a move asks for 4/60 m, hence 6 m in 90 steps; the -5 adds about 0.08 m downward
            // each time, which keeps the walker pressed to the ground.
            frames(1);
            m.move((velocity + Vec3(0, -5, 0)) * static_cast<float>(kFrame));
        }
    }
};

TEST_F(Mover, FallsOntoTheGroundAndReportsIt) {
    floor();
    CharacterMover& m = walker({0, 3, 0});
    m.move({0, -1, 0});
    EXPECT_FALSE(m.is_grounded());
    EXPECT_NEAR(feet(m).y, 2.0f, 1e-3f);
    m.move({0, -5, 0});  // further than the ground allows
    EXPECT_TRUE(m.is_grounded());
    EXPECT_TRUE(m.collision_flags() & collided_below);
    EXPECT_NEAR(feet(m).y, 0.0f, 0.05f);
    // The tolerance above admits a small gap over the floor; this bound rules out sinking into it.
    EXPECT_GE(feet(m).y, 0.0f);

    m.move({0, 0, 0});  // standing still on the ground is still grounded
    EXPECT_TRUE(m.is_grounded());
    m.move({0, 1, 0});
    EXPECT_FALSE(m.is_grounded());
}

TEST_F(Mover, StaysUprightWhateverItsObjectsRotation) {
    floor();
    CharacterMover& m = walker({0, 0.1f, 0});
    // If the capsule turned with its object it would lie on its side, and the ray at y = 1.8 would
    // pass over it.
    m.object().transform().set_euler_angles({0, 0, 90});
    m.move({0, -1, 0});
    EXPECT_TRUE(m.is_grounded());
    EXPECT_EQ(first_hit({0, 1.8f, -5}, axis::forward), "walker");  // still 2 m tall
}

TEST_F(Mover, SlidesAlongAWall) {
    floor();
    box("wall", {2.5f, 2, 0}, {1, 4, 40});  // its face at x = 2
    CharacterMover& m = walker({0, 0, 0});
    walk(m, {4, 0, 4}, 90);  // 6 m toward the wall and 6 m along it
    EXPECT_NEAR(feet(m).x, 1.5f, 0.05f);
    EXPECT_LE(feet(m).x, 1.5f);
    EXPECT_GT(feet(m).z, 4.0f);
    EXPECT_TRUE(m.is_grounded());
    EXPECT_TRUE(m.collision_flags() & collided_sides);
    // The reported velocity is the motion achieved, not the 4 m/s still being requested into the
    // wall.
    EXPECT_NEAR(m.velocity().x, 0.0f, 0.1f);
    EXPECT_GT(m.velocity().z, 3.0f);
}

TEST_F(Mover, ClimbsAStepLowerThanItsStepOffsetOnly) {
    struct Case {
        float step_height;
        bool climbs;
    };
    for (const Case c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.5f, false}, Case{1.0f, false}}) {
        // A fresh world per case keeps the previous case's step and walker out of the way.
        World local;
        local.add_subsystem<Physics>();
        auto place_box = [&](Vec3 at, Vec3 size) {
            SceneObject& o = local.create_object("box");
            o.transform().set_position(at);
            o.add<BoxCollider>().set_size(size);
        };
        place_box({0, -0.5f, 0}, {100, 1, 100});
        // Centring the box at half its height rests it on the ground with its top at step_height.
        place_box({3 + 5, c.step_height / 2, 0}, {10, c.step_height, 10});  // front face at x = 3
        SceneObject& o = local.create_object("walker");
        CharacterMover& m = o.add<CharacterMover>();
        m.set_centre({0, 1, 0});
        m.set_step_offset(0.3f);
        // 120 moves at 3 m/s ask for 6 m, well past the face at x = 3. A blocked walker stops one
        // radius short of it, at 2.5.
        for (int i = 0; i < 120; ++i) {
            local.step(kFrame);
            m.move(Vec3(3, -5, 0) * static_cast<float>(kFrame));
        }
        const Vec3 at = o.transform().position();
        if (c.climbs) {
            EXPECT_GT(at.x, 4.0f) << c.step_height;
            EXPECT_NEAR(at.y, c.step_height, 0.05f) << c.step_height;
        } else {
            EXPECT_NEAR(at.x, 2.5f, 0.05f) << c.step_height;
            EXPECT_NEAR(at.y, 0.0f, 0.05f) << c.step_height;
        }
        EXPECT_TRUE(m.is_grounded()) << c.step_height;
    }
}

TEST_F(Mover, WalksUpAGentleRampButNotASteepOne) {
    floor();
    struct Case {
        float degrees;
        bool climbs;
    };
    float z = 0;
    for (const Case c : {Case{20, true}, Case{70, false}}) {
        // Both cases share one world, so each gets its own lane 20 m further along z.
        z += 20;
        SceneObject& ramp = box("ramp", {0, 0, z}, {4, 0.2f, 6});
        Quat tilt = euler(0, 0, c.degrees);
        if ((tilt * axis::right).y < 0) tilt = euler(0, 0, -c.degrees);  // rise toward +X
        ramp.transform().set_rotation(tilt);
        // The ramp is 4 m long, so shifting its centre 2 m along the tilted axis puts its low end
        // at x = 3, level with the floor.
        ramp.transform().set_position(Vec3(3, 0, z) + tilt * Vec3(2, 0, 0));
        CharacterMover& m = walker({0, 0, z});
        walk(m, {2, 0, 0}, 150);
        if (c.climbs) {
            EXPECT_GT(feet(m).y, 0.3f) << c.degrees;
        } else {
            // The walker may be lifted slightly at the foot of the ramp, but must not get up it.
            EXPECT_LT(feet(m).y, 0.35f) << c.degrees;
        }
    }
}

TEST_F(Mover, TriggersDoNotBlockIt) {
    floor();
    trigger_box("zone", {2, 1, 0}, {1, 2, 4});
    CharacterMover& m = walker({0, 0, 0});
    walk(m, {3, 0, 0}, 60);
    // The zone spans x 1.5 to 2.5, so getting this far means the walker went through it.
    EXPECT_GT(feet(m).x, 2.8f);
}

TEST_F(Mover, ItsOwnFiguresZonesNeverBlockItButAnotherFiguresDo) {
    // Zones on its figure overlap its capsule or stand ahead of it, and go where it goes.
    floor();
    CharacterMover& m = walker({0, 0, 0});
    SceneObject& figure = object_at("figure", {0, 0, 0}, &m.object());
    // The muzzle spans x 0.5 to 1.1, starting right at the capsule's front, so it would be met
    // first if it counted as an obstacle.
    for (const auto& [name, centre, size] : {std::tuple{"legs", Vec3(0, 0.5f, 0), Vec3(0.4f, 1, 0.3f)},
                                             std::tuple{"torso", Vec3(0, 1.3f, 0), Vec3(0.5f, 0.6f, 0.3f)},
                                             std::tuple{"muzzle", Vec3(0.8f, 1.0f, 0), Vec3(0.6f, 0.4f, 0.4f)}}) {
        SceneObject& zone = object_at(name, centre, &figure);
        zone.add<BoxCollider>().set_size(size);
    }
    walk(m, {3, 0, 0}, 60);
    EXPECT_GT(feet(m).x, 2.8f);
    EXPECT_TRUE(m.is_grounded());
    EXPECT_EQ(first_hit(feet(m) + Vec3(0.9f, 1.0f, -5), axis::forward), "muzzle") << "ray casts still meet its zones";

    // Another figure's zone in its way is a wall like any other.
    SceneObject& other = object_at("other", {6, 0, 0});
    object_at("other legs", {6, 1, 0}, &other).add<BoxCollider>().set_size({1, 2, 4});
    walk(m, {3, 0, 0}, 60);
    // The other zone's face is at x = 5.5, so the capsule stops at 5.0. Had the walker's own
    // muzzle blocked it, it would have stopped near 4.4.
    EXPECT_NEAR(feet(m).x, 5.0f, 0.05f);
    EXPECT_TRUE(m.collision_flags() & collided_sides);
}

TEST_F(Mover, OutsideThePhysicsWorldItMovesFreely) {
    CharacterMover& m = walker({0, 0, 0});
    // A disabled mover applies the whole displacement without collision and reports no ground.
    m.set_enabled(false);
    m.move({1, 2, 3});
    EXPECT_EQ(feet(m), Vec3(1, 2, 3));
    EXPECT_FALSE(m.is_grounded());
}

}  // namespace
}  // namespace engine::testing
