// The look controller: pitch clamp, yaw wrap, recoil and breath decay, aim wander, the soft
// movement response, camera bob and the rifle view's hand-over to the scope.
#include "weapon_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace game::testing {
namespace {

// Tests feed the look controller aim, recoil, breath or movement, step frames and compare the
// applied view with worked values. The controller keeps target angles, rotationXtemp and
// rotationYtemp, apart from the applied rotationX and rotationY, which move a third of the way to
// the target in each frame at normal speed. Recoil has its own decaying value that is added to the
// pitch without touching the target. The rifle's Zooming flag, set directly here, decides whether
// the aim wanders and whether the rifle view or the scope is shown.
class LookTest : public WeaponFixture {
protected:
    /// Degrees the rig's forward axis points above the horizon.
    static float elevation(const engine::Transform& t) {
        const engine::Vec3 f = t.forward();
        // Rounding can push a unit vector's y slightly past 1, for which asin would return NaN, so
        // it is clamped first.
        return std::asin(std::clamp(f.y, -1.0f, 1.0f)) * engine::kRadToDeg;
    }
};

struct ClampCase {
    float angle, min, max, expected;
};

TEST_F(LookTest, ClampAngleWrapsOnceThenClamps) {
    // One full turn is added or taken away at most once before the limits apply: -400 becomes -40
    // and 370 becomes 10, but 725 only comes down to 365 and is then cut to 360. Exactly -360 is
    // left as it is.
    const ClampCase cases[] = {
        {-400, -60, 60, -40}, {370, -360, 360, 10},    {30, -60, 60, 30},     {-70, -60, 60, -60},
        {75, -60, 60, 60},    {-360, -360, 360, -360}, {725, -360, 360, 360},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(FPSController::ClampAngle(c.angle, c.min, c.max), c.expected)
            << "ClampAngle(" << c.angle << ", " << c.min << ", " << c.max << ")";
}

TEST_F(LookTest, PitchStaysWithinLimitsWithoutBuildingAReserve) {
    Rig rig = make_rig();
    rig.look->Aim({0, 1});
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_LE(rig.look->rotationY, 60.0f);
        ASSERT_LE(rig.look->rotationYtemp, 60.0f);
    }
    EXPECT_NEAR(rig.look->rotationY, 60.0f, 0.01f);
    EXPECT_NEAR(elevation(rig.root->transform()), 60.0f, 0.05f) << "positive pitch looks up";
    // Full aim moves the target pitch 15 degrees a frame, so it drops from 60 to 45. Without the
    // clamp, 60 frames of looking up would have stored 900 degrees, and the view would stay at its
    // limit for many frames.
    rig.look->Aim({0, -1});
    frames(1);
    EXPECT_NEAR(rig.look->rotationYtemp, 45.0f, 1e-3) << "one frame down leaves the limit at once";
    EXPECT_LT(rig.look->rotationY, 60.0f);
}

TEST_F(LookTest, YawReachingAFullTurnResetsAppliedAndTarget) {
    Rig rig = make_rig();
    // 10.5 degrees a frame: the target passes 360 (357 + 10.5), so the applied yaw reaches it.
    rig.look->Aim({0.7f, 0});
    float previous = 0.0f;
    bool wrapped = false;
    for (int i = 0; i < 200 && !wrapped; ++i) {
        frames(1);
        wrapped = rig.look->rotationX < previous;
        // Keeps the last yaw before the drop, so the check below can tell a reset near the full
        // turn from one that came too early.
        if (!wrapped) previous = rig.look->rotationX;
    }
    ASSERT_TRUE(wrapped);
    EXPECT_GT(previous, 300.0f);
    // Applied and target yaw must reset together. If only one did, the easing would swing the view
    // back through nearly a whole turn.
    EXPECT_EQ(rig.look->rotationX, 0.0f);
    EXPECT_EQ(rig.look->rotationXtemp, 0.0f);
}

TEST_F(LookTest, RecoilKickSettlesByAFifthInTwentyFrames) {
    Rig rig = make_rig();
    const float before = elevation(rig.root->transform());
    rig.look->Stun(10.0f);
    // The kick loses a twentieth in each frame, including the first, so 10 * 0.95 = 9.5 degrees
    // show here.
    frames(1);
    EXPECT_NEAR(elevation(rig.root->transform()) - before, 9.5f, 0.05f)
        << "the kick adds to the pitch";
    // Together with the frame above this makes 20, and 10 * 0.95^20 is about 3.58.
    frames(19);
    EXPECT_NEAR(rig.look->stunY, 10.0f * std::pow(0.95f, 20.0f), 1e-3);
    EXPECT_NEAR(rig.look->stunY, 3.6f, 0.05f);
    EXPECT_EQ(rig.look->rotationYtemp, 0.0f) << "the kick never moves the target pitch";
}

TEST_F(LookTest, HeldBreathFadesTheWanderWithinTenFrames) {
    Rig rig = make_rig();
    rig.gun->Zooming = true;
    rig.look->Holdbreath(0.0f);
    // The value closes a tenth of its gap to the target in each frame, so ten frames leave 0.9^10,
    // about 0.35.
    frames(10);
    EXPECT_NEAR(rig.look->breathHolderVal, std::pow(0.9f, 10.0f), 1e-4);
    EXPECT_NEAR(rig.look->breathHolderVal, 0.35f, 0.01f);
    rig.look->Holdbreath(1.0f);
    // The way back starts with a gap of about 0.65, and 60 frames shrink it to roughly 0.001.
    frames(60);
    EXPECT_NEAR(rig.look->breathHolderVal, 1.0f, 0.01f);
}

TEST_F(LookTest, WanderRunsOnlyWithTheSightRaised) {
    Rig rig = make_rig();
    rig.gun->Zooming = true;
    game_seconds(2.0);
    EXPECT_TRUE(rig.look->Noise);
    // Either axis is enough, as one of them may happen to be at zero in this frame.
    EXPECT_TRUE(rig.look->noisedeltaX != 0.0f || rig.look->noisedeltaY != 0.0f);
    rig.gun->Zooming = false;
    frames(2);
    EXPECT_EQ(rig.look->noisedeltaX, 0.0f) << "a lowered sight stops the wander at once";
    EXPECT_EQ(rig.look->noisedeltaY, 0.0f);
}

TEST_F(LookTest, SlowMotionSlowsTheViewInProportion) {
    Rig rig = make_rig();
    engine::SceneObject& in_flight = object("InFlight");
    rig.gun->bullet = &in_flight;  // keeps the rifle from restoring normal speed
    world().time().set_time_scale(0.01);
    rig.look->Aim({1, 0});
    frames(1);
    // The same aim at normal speed would turn the view 15 / 3 = 5 degrees in its first frame; at
    // scale 0.01 it turns 0.05.
    EXPECT_NEAR(rig.look->rotationX, 15.0f / 3.0f * 0.01f, 1e-5);
}

struct MoveCase {
    engine::Vec3 input;
    float response;  // length of the desired move
};

TEST_F(LookTest, MoveRespondsSoftlyNearTheCentreOfTheStick) {
    Rig rig = make_rig({.with_motor = true});
    // The response is the square of the input's length, capped at 1: 0.5 gives 0.25, 0.8 gives
    // 0.64, and both the diagonal of length 1 and the input of 2 give 1.
    const MoveCase cases[] = {
        {{0.5f, 0, 0}, 0.25f},  {{2, 0, 0}, 1.0f},       {{0, 0, 0}, 0.0f},
        {{0, 0, -0.8f}, 0.64f}, {{0.6f, 0, 0.8f}, 1.0f},
    };
    auto* motor = rig.root->get<engine::CharacterMotor>();
    for (const auto& c : cases) {
        rig.look->Move(c.input);
        EXPECT_NEAR(engine::length(motor->desired_move_direction), c.response, 1e-5)
            << c.input.x << ", " << c.input.z;
        // The stored direction is the raw input, without the square or the cap, so an input of 2
        // stays 2.
        EXPECT_EQ(rig.look->direction, c.input);
    }
    // The move follows the rig's heading.
    rig.root->transform().set_local_rotation(engine::euler(0, 90, 0));
    // A quarter turn about the vertical axis points the rig's forward along +X, so a forward move
    // must come out in x with nothing left in z.
    rig.look->Move({0, 0, 1});
    EXPECT_NEAR(motor->desired_move_direction.x, 1.0f, 1e-5);
    EXPECT_NEAR(motor->desired_move_direction.z, 0.0f, 1e-5);
}

TEST_F(LookTest, ViewCameraRestsBobsAndShakesOffAJolt) {
    Rig rig = make_rig();
    const engine::Vec3 rest = rig.look->localCameraPositionTemp;
    game_seconds(4.0);
    // Standing still the camera settles 0.3 above its rest position.
    EXPECT_NEAR(rig.view->transform().local_position().y, rest.y + 0.3f, 0.01f);
    rig.look->CameraForceRotation({0, 0, 20});
    frames(1);
    const float rolled = rig.view->transform().local_euler_angles().z;
    EXPECT_GT(rolled, 0.1f);
    game_seconds(5.0);
    EXPECT_NEAR(rig.look->localCameraRotationOffset.z, 0.0f, 0.05f);
    // Euler angles may report a slight negative roll as nearly 360, so the shorter way round is
    // compared: 359.95 counts as 0.05.
    const float roll = rig.view->transform().local_euler_angles().z;
    EXPECT_LT(std::min(roll, 360.0f - roll), 0.1f);
}

TEST_F(LookTest, RaisedSightSwapsTheRifleViewForTheScopeAfterItsAnimation) {
    Rig rig = make_rig();
    auto* zoom_flag = rig.gun_view->object().get<engine::Animator>();
    EXPECT_FALSE(rig.reticle->object().active_self()) << "a lowered sight hides the reticle";
    EXPECT_FALSE(rig.slider->object().active_self());
    rig.gun->Zooming = true;
    frames(1);
    EXPECT_TRUE(zoom_flag->get_bool("zoom"));
    EXPECT_TRUE(rig.gun_view->enabled()) << "the rifle view first plays its lowering";
    game_seconds(0.31);
    EXPECT_FALSE(rig.gun_view->enabled());
    EXPECT_TRUE(rig.reticle->object().active_self());
    EXPECT_TRUE(rig.slider->object().active_self());

    // Lowering needs no wait. One frame brings the rifle view back and hides the reticle and the
    // slider.
    rig.gun->Zooming = false;
    frames(1);
    EXPECT_FALSE(zoom_flag->get_bool("zoom"));
    EXPECT_TRUE(rig.gun_view->enabled());
    EXPECT_FALSE(rig.reticle->object().active_self());
    EXPECT_FALSE(rig.slider->object().active_self());
}

TEST_F(LookTest, LookControllerAppliesOnTopOfItsStartingRotation) {
    Rig rig = make_rig({.before_start = [](Rig& r) {
        // Turned before the start, because the controller takes the rotation it finds then as the
        // base for its own yaw.
        r.root->transform().set_local_rotation(engine::euler(0, 30, 0));
    }});
    // A single frame at 2 puts 2 * 15 = 30 degrees into the target yaw. The aim then returns to
    // zero so that nothing more is added while 60 frames ease the view there, and the 30 degrees
    // from the start bring the total to 60.
    rig.look->Aim({2, 0});
    frames(1);
    rig.look->Aim({0, 0});
    frames(60);
    EXPECT_NEAR(rig.root->transform().euler_angles().y, 60.0f, 0.05f);
}

}  // namespace
}  // namespace game::testing
