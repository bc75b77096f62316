/*
 * Drives rigid bodies through whole frames and checks how they fall, rest, push, turn and respond
 * to forces, reading results from the object's transform, the body's velocities and ray queries.
 * The Bodies fixture supplies unit cubes with a body and a way to run the world for a length of
 * time. Settings such as gravity, drag or kinematic mode are made before the frames that should
 * show their effect.
 */
#include "physics_fixture.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

class Bodies : public PhysicsTest {
protected:
    /// A 1 m cube body at `position`.
    Rigidbody& crate(Vec3 position, float mass = 1.0f) {
        SceneObject& o = box("crate", position);
        Rigidbody& r = o.add<Rigidbody>();
        r.set_mass(mass);
        return r;
    }
    float seconds(double s) {
        // Adds 0.5 to round to the nearest frame: a quotient that comes out as 59.9999 would
        // otherwise be cut to 59 and lose a frame.
        frames(static_cast<int>(s / kFrame + 0.5));
        return static_cast<float>(s);
    }
};

TEST_F(Bodies, ADynamicBodyFallsAndDrivesItsObject) {
    Rigidbody& r = crate({0, 10, 0});
    seconds(1.0);
    // Free fall for 1 s from rest drops about 4.9 m (a little more in fixed steps).
    const float y = r.object().transform().position().y;
    // Stepping adds speed before moving, so fifty steps of 0.02 s fall 9.81 x 0.0004 x 1275, about
    // 5.0 m, rather than 4.9. The bounds of 4.7 and 5.3 also leave room for a step more or less.
    EXPECT_LT(y, 10.0f - 4.7f);
    EXPECT_GT(y, 10.0f - 5.3f);
    EXPECT_NEAR(r.velocity().y, -9.81f, 0.3f);
    EXPECT_EQ(first_hit({0, 20, 0}, axis::down), "crate");  // queries find it where it fell
    std::optional<RaycastHit> hit;
    ASSERT_TRUE((hit = physics.raycast({0, 20, 0}, axis::down, {.max_distance = 100})));
    // The ray meets the cube's top, half a metre above its centre, so the physics shape and the
    // object's transform must agree to a millimetre.
    EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);
}

TEST_F(Bodies, FallsOnlyOnceKinematicIsOffAndGravityOn) {
    Rigidbody& r = crate({0, 10, 0});
    // Both switches hold the body here, and they are then released one at a time, so neither alone
    // may be enough to make it fall.
    r.set_is_kinematic(true);
    r.set_use_gravity(false);
    seconds(0.5);
    EXPECT_FLOAT_EQ(r.object().transform().position().y, 10.0f);

    r.set_is_kinematic(false);  // dynamic, but weightless
    seconds(0.5);
    EXPECT_NEAR(r.object().transform().position().y, 10.0f, 1e-4f);

    r.set_use_gravity(true);
    seconds(0.5);
    EXPECT_LT(r.object().transform().position().y, 9.0f);
}

TEST_F(Bodies, AKinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
    floor();
    Rigidbody& pusher = crate({-3, 0.5f, 0});
    pusher.set_is_kinematic(true);
    Rigidbody& pushed = crate({0, 0.5f, 0});
    // Lets the cubes settle on the floor before the push begins.
    seconds(0.2);
    for (int i = 0; i < 60; ++i) {
        pusher.object().transform().set_position({-3.0f + 0.05f * i, 0.5f, 0});
        frames(1);
    }
    // The last move is for i = 59, to -3 + 2.95 = -0.05. The pusher keeps the place it was given
    // and is not pushed back by the contact.
    EXPECT_NEAR(pusher.object().transform().position().x, -0.05f, 1e-4f);
    // The pusher's front face ends at x 0.45, so a cube pushed ahead of it has its centre near
    // 0.95 or beyond; 0.8 leaves some slack for penetration.
    EXPECT_GT(pushed.object().transform().position().x, 0.8f);
    EXPECT_GT(pusher.velocity().x, 1.0f);  // its velocity comes from how it was moved
}

TEST_F(Bodies, RestsOnTheFloor) {
    floor();
    Rigidbody& r = crate({0, 3, 0});
    seconds(3.0);
    EXPECT_NEAR(r.object().transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(r.velocity()), 0.0f, 0.05f);
}

TEST_F(Bodies, FreezeRotationKeepsTheBodyUpright) {
    // The unfrozen body is the control: it shows that the same torque and spin do turn a free
    // cube. Both stay in the world, 10 apart.
    for (bool freeze : {false, true}) {
        Rigidbody& r = crate({freeze ? 10.0f : 0.0f, 5, 0});
        r.set_use_gravity(false);
        // Frozen before the torque and the spin are applied, so both must come to nothing, down to
        // an angular velocity of exactly zero.
        r.set_freeze_rotation(freeze);
        r.add_torque({0, 0, 5}, ForceMode::impulse);
        r.set_angular_velocity({2, 0, 0});
        seconds(0.5);
        const float turned = angle_between(r.object().transform().rotation(), kIdentity);
        if (freeze) {
            EXPECT_LT(turned, 0.01f);
            EXPECT_EQ(r.angular_velocity(), Vec3(0, 0, 0));
        } else {
            EXPECT_GT(turned, 10.0f);
        }
    }
}

TEST_F(Bodies, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected_vx;  // for 10 units on a 2 kg body, one 0.02 s step
    };
    // Mass divides force and impulse only, and the step length scales force and acceleration only.
    // The four speeds are 0.1, 0.2, 5 and 10, so mixing up two modes cannot pass.
    const Case cases[] = {{ForceMode::force, 10.0f / 2 * 0.02f},
                          {ForceMode::acceleration, 10.0f * 0.02f},
                          {ForceMode::impulse, 10.0f / 2},
                          {ForceMode::velocity_change, 10.0f}};
    float x = 0;
    for (const Case& c : cases) {
        Rigidbody& r = crate({x += 10, 5, 0}, 2.0f);
        r.set_use_gravity(false);
        seconds(0.1);
        r.add_force({10, 0, 0}, c.mode);
        world.step(0.02);  // whatever the accumulator held, exactly one 0.02 s step
        EXPECT_NEAR(r.velocity().x, c.expected_vx, 1e-3f) << static_cast<int>(c.mode);
        world.destroy(r.object());
        frames(1);
    }
}

TEST_F(Bodies, DragSlowsABodyEveryStep) {
    Rigidbody& r = crate({0, 5, 0});
    r.set_use_gravity(false);
    r.set_drag(5);
    r.set_velocity({10, 0, 0});
    // The velocity set must read back at once, before a step has applied any drag.
    EXPECT_EQ(r.velocity(), Vec3(10, 0, 0));
    // 0.9 to the tenth power is about 0.349, so some 3.49 remains. Exponential decay would leave
    // 10 x exp(-1), about 3.68, which falls outside the tolerance.
    seconds(0.2);
    // Ten steps of 0.02 s, each keeping 1 - 5 x 0.02 of the speed.
    EXPECT_NEAR(r.velocity().x, 10.0f * std::pow(0.9f, 10.0f), 0.05f);
}

TEST_F(Bodies, WorldGravityCanChange) {
    EXPECT_EQ(physics.gravity(), Vec3(0, -9.81f, 0));
    physics.set_gravity({0, 9.81f, 0});
    Rigidbody& r = crate({0, 0, 0});
    seconds(0.5);
    // Half a second under upward gravity lifts the body about 1.2 m from rest.
    EXPECT_GT(r.object().transform().position().y, 1.0f);
}

TEST_F(Bodies, AColliderAddedLaterJoinsTheBody) {
    SceneObject& o = object_at("o", {0, 10, 0});
    Rigidbody& r = o.add<Rigidbody>();
    r.set_is_kinematic(true);
    // A body without a collider has no shape for a ray to meet.
    EXPECT_EQ(first_hit({0, 20, 0}, axis::down), "");
    auto& ball = o.add<SphereCollider>();
    // No frame runs between adding the collider and these checks, so it must join the body
    // immediately.
    EXPECT_EQ(ball.attached_rigidbody(), &r);
    EXPECT_EQ(first_hit({0, 20, 0}, axis::down), "o");
    r.set_enabled(false);  // the collider stays, now static
    EXPECT_EQ(ball.attached_rigidbody(), nullptr);
    EXPECT_EQ(first_hit({0, 20, 0}, axis::down), "o");
    // Passing from the body to static must move the collider, not register a second copy.
    EXPECT_EQ(physics.collider_count(), 1u);
}

}  // namespace
}  // namespace engine::testing
