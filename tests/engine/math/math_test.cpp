/*
 * Pins down the conventions and numeric behaviour of the engine's vector, quaternion and angle
 * functions, with angles in degrees. Rotations are mostly checked by where they send a direction
 * or by the angle between two of them, since different Euler triples can stand for the same turn.
 * The tests share no state.
 */
#include "engine/math/math.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

void expect_near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathConventions, PositiveYawTurnsForwardToTheRight) {
    expect_near(forward_of(euler(0, 90, 0)), axis::right);
    Vec3 f = forward_of(euler(0, 10, 0));
    EXPECT_GT(f.x, 0.0f);
}

TEST(MathConventions, RotationAboutTheLeftAxisPitchesUp) {
    EXPECT_GT(forward_of(angle_axis(30, axis::left)).y, 0.0f);
    // ...and a positive pitch looks down.
    EXPECT_LT(forward_of(euler(30, 0, 0)).y, 0.0f);
}

TEST(MathConventions, RightIsUpCrossForward) {
    Quat q = euler(20, 40, 10);
    expect_near(right_of(q), cross(up_of(q), forward_of(q)));
}

TEST(MathConventions, RollAppliesFirstThenPitchThenYaw) {
    Quat q = euler(10, 20, 30);
    // The right-hand factor acts first: the vector is rolled about forward, then pitched about
    // right, then yawed about up.
    Quat composed = angle_axis(20, axis::up) * angle_axis(10, axis::right) * angle_axis(30, axis::forward);
    EXPECT_NEAR(angle_between(q, composed), 0.0f, 1e-3f);
}

TEST(MathEuler, RoundTripsThroughEulerAngles) {
    const Vec3 cases[] = {{0, 0, 0},   {10, 20, 30},   {350, 10, 5},  {45, 270, 0},
                          {80, 45, 60}, {300, 190, 350}, {0, 359.5f, 0}, {89, 0, 0}};
    for (Vec3 e : cases) {
        Vec3 back = euler_angles(euler(e));
        // Rotations are compared, not triples, because other angles may describe the same pose;
        // the loop below only demands that each angle comes back in [0, 360).
        EXPECT_NEAR(angle_between(euler(back), euler(e)), 0.0f, 0.05f) << e.x << " " << e.y << " " << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    expect_near(euler_angles(euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
    expect_near(euler_angles(euler(-10, -20, 0)), {350, 340, 0}, 1e-3f);
}

TEST(MathEuler, StraightUpOrDownStaysValid) {
    // At a pitch of 90 degrees yaw and roll turn about the same line, so the 30 need not come back
    // as yaw. Only the resulting rotation has to survive.
    Vec3 e = euler_angles(euler(90, 30, 0));
    EXPECT_NEAR(angle_between(euler(e), euler(90, 30, 0)), 0.0f, 0.1f);
}

TEST(MathAngles, LerpAngleTakesTheShortWayAcross360) {
    // The short way from 350 to 10 is +20, so halfway is 350 + 10 = 360: the result is not wrapped
    // back to 0. The other way is -20, giving 10 - 10 = 0.
    EXPECT_NEAR(lerp_angle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(lerp_angle(10, 350, 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(delta_angle(350, 10), 20.0f, 1e-4f);
    EXPECT_NEAR(delta_angle(10, 350), -20.0f, 1e-4f);
    EXPECT_NEAR(move_towards_angle(350, 10, 5), 355.0f, 1e-4f);
}

TEST(MathScalars, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(move_towards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(move_towards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(move_towards(0, -10, 3), -3);
    expect_near(move_towards(Vec3{0, 0, 0}, Vec3{0, 0, 10}, 4), {0, 0, 4});
    expect_near(move_towards(Vec3{0, 0, 0}, Vec3{0, 0, 1}, 4), {0, 0, 1});
}

TEST(MathScalars, LerpClampsAndRepeatWraps) {
    EXPECT_FLOAT_EQ(lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(repeat(370, 360), 10);
    // A plain remainder would keep the sign and give -10; repeat must land in the range from 0 up
    // to the length.
    EXPECT_FLOAT_EQ(repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(inverse_lerp(5, 5, 3), 0);  // an empty range divides by nothing
}

TEST(MathScalars, SmoothDampApproachesWithoutOvershoot) {
    float v = 0, x = 0;
    // v carries the velocity from one call to the next, so it lives outside the loop. 200 steps of
    // 1/60 s are 3.3 s, about eleven smoothing times of 0.3 s.
    for (int i = 0; i < 200; ++i) {
        x = smooth_damp(x, 1.0f, v, 0.3f, 1.0f / 60);
        EXPECT_LE(x, 1.0f);
    }
    EXPECT_NEAR(x, 1.0f, 1e-3f);
}

TEST(MathRotations, LookRotationPointsForwardWithUpKept) {
    Vec3 dir = normalized(Vec3{1, 0.5f, 2});
    Quat q = look_rotation(dir);
    expect_near(forward_of(q), dir);
    EXPECT_NEAR(right_of(q).y, 0.0f, 1e-5f);  // no roll
    // A zero vector has no direction to look in. Straight up is parallel to the usual up vector,
    // so there only the forward direction is checked, not the roll.
    EXPECT_EQ(look_rotation(Vec3{0, 0, 0}), kIdentity);
    expect_near(forward_of(look_rotation(axis::up)), axis::up);
}

TEST(MathRotations, SlerpAndFromTo) {
    Quat a = euler(0, 0, 0), b = euler(0, 90, 0);
    expect_near(forward_of(slerp(a, b, 0.5f)), normalized(Vec3{1, 0, 1}));
    expect_near(from_to_rotation(axis::forward, axis::right) * axis::forward, axis::right);
    // Opposite directions have a zero cross product and so no unique axis; the test accepts
    // whichever half turn ends at back.
    expect_near(from_to_rotation(axis::forward, axis::back) * axis::forward, axis::back);
    EXPECT_NEAR(angle_between(rotate_towards(a, b, 30), euler(0, 30, 0)), 0.0f, 1e-2f);
}

}  // namespace
}  // namespace engine
