/*
 * Tests the action camera: when it holds the view, how it slows the game and where it places
 * itself. Each test sets fields on the kit component, asks for a view, a placement or slow motion,
 * and then advances the world with frames() or seconds(). The helper seconds() counts real time,
 * so tests that lower the time scale show which durations run on the real clock and which follow
 * game time. The fixture has a player camera beside the action camera, so drawing order can be
 * compared.
 */
#include "bullettime_fixture.hpp"

#include "engine/render/render.hpp"

namespace bullettime::testing {
namespace {

void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

/// Asks for slow motion the moment the bullet strikes, as a preset does on impact.
class SlowOnImpact : public CameraPreset {
public:
    static void declare(engine::Declaration<SlowOnImpact>& type) { type.inherit<CameraPreset>(); }
    float scale = 0.01f;
    float duration = 1.6f;
    // The request comes before the base handler and is applied at once, so the game is already
    // slow when the rest of the impact is handled. Without a kit camera only the base handler
    // runs.
    void TargetHited(SceneObject& bullet, HitReceiver& target, Vec3 point) override {
        if (ActionCamera* camera = kit_camera()) camera->request_slow_motion(scale, duration, true, true);
        CameraPreset::TargetHited(bullet, target, point);
    }
};

class KitCamera : public BulletTimeTest {
protected:
    KitCamera() {
        // The body runs after the members below are built, so the action camera is already in
        // place when the player's object gets its engine camera.
        engine::register_type<SlowOnImpact>("SlowOnImpact");
        player_view.add<engine::Camera>().set_depth(3.0f);
    }
    SceneObject& player_view = world.create_object("FPSCamera");
    SceneObject& camera = world.create_object("ActionCamera");
    ActionCamera& kit = camera.add<ActionCamera>();
};

TEST_F(KitCamera, DrawsOnlyWhileInActionAndGivesTheViewBackInRealTime) {
    EXPECT_FALSE(kit.has_view());
    // The game crawls: the action still lasts its real seconds.
    world.time().set_time_scale(0.01);
    // At a scale of 0.01, 2 real seconds are 0.02 game seconds. The view is still held after 1.9
    // real seconds and given back by 2.1, which only a real-time clock explains.
    kit.ActionDuration = 2.0f;
    kit.take_over_view();
    frames(1);
    EXPECT_TRUE(kit.InAction);
    EXPECT_TRUE(kit.has_view());
    auto order = engine::Camera::in_draw_order(world.scene());
    ASSERT_EQ(order.size(), 2u);
    // Cameras later in the order draw over earlier ones, so the last one is what the player sees.
    EXPECT_EQ(order.back(), camera.get<engine::Camera>()) << "drawn above the player's view";

    seconds(1.9);
    EXPECT_TRUE(kit.has_view());
    seconds(0.2);
    EXPECT_FALSE(kit.InAction);
    EXPECT_FALSE(kit.has_view());
    EXPECT_TRUE(player_view.get<engine::Camera>()->is_active_and_enabled());
}

TEST_F(KitCamera, APresetsSlowMotionIsReleasedAfterItsRealTimeDespiteCrawlingGameTime) {
    world.create_object("Detector").add<Relay>();
    auto& preset = world.create_object("Impact").add<SlowOnImpact>();
    kit.Preset = &preset;
    zone("Head", {0, 0, 10});
    frames(1);
    fire({0, 0, 0}, engine::axis::forward, 300);
    frames(3);
    EXPECT_TRUE(kit.HasHit);
    EXPECT_TRUE(kit.SlowMotion.Active);
    EXPECT_TRUE(kit.SlowMotion.SetByPreset);
    // The scale is stored as a float, and 0.01f widened to double is not 0.01, so the expected
    // value is widened the same way.
    EXPECT_DOUBLE_EQ(world.time().time_scale(), double(0.01f));
    // The physics step shrinks with the time scale, 0.02 * 0.01 = 0.0002, so game time between
    // steps matches the slowed motion.
    EXPECT_NEAR(world.time().physics_step(), 0.0002, 1e-9);

    const double game_before = world.time().time();
    seconds(1.5);
    EXPECT_DOUBLE_EQ(world.time().time_scale(), double(0.01f));
    // 1.5 real seconds at 0.01 are about 0.015 game seconds. The 1.6 second request would be far
    // from over if it were counted in game time.
    EXPECT_LT(world.time().time() - game_before, 0.02) << "game time all but stood";
    // Brings the total to 1.7 real seconds, past the duration of 1.6.
    seconds(0.2);
    EXPECT_FALSE(kit.SlowMotion.Active);
    EXPECT_DOUBLE_EQ(world.time().time_scale(), 1.0);
    EXPECT_NEAR(world.time().physics_step(), 0.02, 1e-12);
}

TEST_F(KitCamera, ASlowMotionRequestCanWaitForTheNextLateStep) {
    // The scale stays at 1 until a frame has run, unlike requests made with apply_now.
    kit.request_slow_motion(0.015f, 10.0f, true, /*apply_now=*/false);
    EXPECT_DOUBLE_EQ(world.time().time_scale(), 1.0);
    frames(1);
    EXPECT_DOUBLE_EQ(world.time().time_scale(), double(0.015f));
}

TEST_F(KitCamera, AReleaseLeavesASpeedThatSomeoneElseSetMeanwhile) {
    kit.request_slow_motion(0.5f, 1.0f, true, true);
    world.time().set_time_scale(0.3);  // the shot sequence asked for its own speed
    seconds(1.1);
    EXPECT_FALSE(kit.SlowMotion.Active);
    // A release that simply wrote back the speed from before the request would give 1.0 and undo
    // the other change.
    EXPECT_DOUBLE_EQ(world.time().time_scale(), 0.3);
}

TEST_F(KitCamera, ChainedRequestsReturnToTheSpeedBeforeTheFirst) {
    world.time().set_time_scale(0.8);
    kit.request_slow_motion(0.015f, 1.0f, true, true);
    seconds(0.5);
    // Made while the first request is still active. Had it saved the current speed as the one to
    // return to, the game would be left at 0.015 and not at 0.8.
    kit.request_slow_motion(0.5f, 1.0f, true, true);
    seconds(1.1);
    EXPECT_DOUBLE_EQ(world.time().time_scale(), 0.8);
}

TEST_F(KitCamera, PlacesItselfBackFromAPointAlongItsBackwardAxis) {
    camera.transform().set_euler_angles({0, 90, 0});  // looking along +x
    kit.Length = 5.0f;
    kit.LengthMultiplier = 0.2f;
    // The distance is Length * LengthMultiplier = 5 * 0.2 = 1, so looking along +x the camera ends
    // at x = 10 - 1 = 9.
    kit.place_back_from({10, 0, 0}, /*glide=*/false);
    expect_near(camera.transform().position(), {9, 0, 0});
}

TEST_F(KitCamera, GlidesInRealTimeWhileInAction) {
    world.time().set_time_scale(0.001);
    kit.ActionDuration = 5.0f;
    kit.take_over_view();
    kit.GlideTime = 0.25f;
    kit.place_at({0, 0, 10}, /*glide=*/true);
    frames(1);
    const float first = camera.transform().position().z;
    // After one frame the camera is on its way: neither still at the start nor jumped to the end.
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 10.0f);
    // Long enough for a glide of 0.25 s to settle and still within the 5 s action. In game time
    // only 0.003 s pass, in which it would hardly move.
    seconds(3.0);
    expect_near(camera.transform().position(), {0, 0, 10});
}

TEST_F(KitCamera, FollowModeKeepsThePlacementOffsetFromWhatItLooksAt) {
    SceneObject& bullet = world.create_object("Bullet");
    kit.ActionDuration = 5.0f;
    kit.look_at_object(&bullet);
    kit.FollowMode = true;
    kit.take_over_view();
    // The bullet is at the origin now, so this position is also the offset to keep: with the
    // bullet at z = 30 the camera has to be at (1, 0, 29).
    kit.place_at(Vec3{1, 0, -1}, /*glide=*/false);
    for (int i = 1; i <= 10; ++i) {
        bullet.transform().set_position({0, 0, float(i) * 3.0f});
        frames(1);
        expect_near(camera.transform().position(), bullet.transform().position() + Vec3{1, 0, -1});
    }
    const Vec3 to_bullet = engine::normalized(bullet.transform().position() - camera.transform().position());
    expect_near(camera.transform().forward(), to_bullet);
}

TEST_F(KitCamera, TheCameraOffsetShiftsItInItsOwnAxes) {
    SceneObject& target = world.create_object("Target");
    target.transform().set_position({0, 0, 10});
    kit.ActionDuration = 5.0f;
    kit.look_at_object(&target);
    kit.take_over_view();
    kit.place_at({0, 0, 0}, false);
    // The camera looks along +z at the target, so its own right axis is the world's +x and the
    // shift gives (1, 0, 0).
    kit.CameraOffset = {1, 0, 0};
    frames(1);
    expect_near(camera.transform().position(), {1, 0, 0});
}

TEST_F(KitCamera, CollisionAvoidanceKeepsAWallFromHidingTheTarget) {
    SceneObject& target = world.create_object("Target");
    target.transform().set_position({0, 0, 10});
    // Spans z = 4.75 to 5.25 and crosses the line from the camera at the origin to the target at z
    // = 10.
    box("Wall", {0, 0, 5}, {4, 4, 0.5f});
    kit.ActionDuration = 5.0f;
    kit.look_at_object(&target);
    kit.take_over_view();
    kit.place_at({0, 0, 0}, false);
    frames(1);
    expect_near(camera.transform().position(), {0, 0, 0});  // off, the wall may hide it
    kit.CollisionAvoidance = true;
    frames(1);
    // In front of the wall's far face (z = 5.25), pulled a little toward the target.
    EXPECT_GT(camera.transform().position().z, 5.25f);
    EXPECT_LT(camera.transform().position().z, 10.0f);
}

TEST_F(KitCamera, AddsItsOwnCameraWhenItsObjectHasNone) {
    // The fixture adds only ActionCamera to this object, so the engine camera found here came with
    // it. It stays disabled until the view is taken, or it would draw over the player's.
    ASSERT_NE(camera.get<engine::Camera>(), nullptr);
    EXPECT_FALSE(camera.get<engine::Camera>()->enabled());
}

}  // namespace
}  // namespace bullettime::testing
