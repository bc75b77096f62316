/*
 * Drives tweens by stepping a real world at a fixed frame time and reading the object's transform,
 * so the tests cover the path from the request through the world's step to the moved object. Most
 * tests share one world, its tween system and a camera object. The last two build their own world,
 * to try the free functions with and without a tween system present.
 */
#include "engine/tween/tween.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

// Thirty frames make half a second and sixty a full one. Some tests step one frame more, so that
// rounding in the summed time cannot leave a tween just short of its end.
constexpr double kFrame = 1.0 / 60.0;

class TweenTest : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    static void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }

    // The world must stay the first member, since the two references below are initialised from it
    // and point to things it holds.
    World world;
    TweenSystem& tweens = world.add_subsystem<TweenSystem>();
    SceneObject& camera = world.create_object("camera");
};

TEST_F(TweenTest, MoveReachesThePointOverItsDuration) {
    int done = 0;
    // The callback holds a reference to the local counter, so the counter has to live as long as
    // the tween can still complete.
    tweens.move_to(camera, {6, 0, 0}, 1.0, {.on_complete = [&] { ++done; }});
    frames(30);
    // After 30 of 60 frames a linear move has covered half of 6, which is 3.
    expect_near(camera.transform().position(), {3, 0, 0});
    EXPECT_EQ(done, 0);
    frames(30);
    expect_near(camera.transform().position(), {6, 0, 0});
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.count(), 0u);
    frames(10);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, MoveTargetsTheWorldPositionUnderAParent) {
    auto& rig = world.create_object("rig");
    rig.transform().set_position({10, 0, 0});
    rig.transform().set_euler_angles({0, 90, 0});
    auto& cam = world.create_object("cam", &rig);
    // Were the target read in the rig's space, the camera would end at (10, 2, 0), because the
    // rig's yaw leaves a point on the y axis alone and its offset adds 10.
    tweens.move_to(cam, {0, 2, 0}, 0.5);
    frames(31);
    expect_near(cam.transform().position(), {0, 2, 0});
}

TEST_F(TweenTest, EaseShapesTheWay) {
    tweens.move_to(camera, {1, 0, 0}, 1.0, {.ease = Ease::in_quad});
    frames(30);
    // Half the time gives 0.5 squared, so a quarter of the way.
    EXPECT_NEAR(camera.transform().position().x, 0.25f, 1e-4f);
}

TEST_F(TweenTest, LookAtStretchesUnderSlowMotion) {
    // The bullet camera turns to the bullet over 0.01 s of game time while the game runs at
    // a hundredth of normal speed: one real second.
    world.time().set_time_scale(0.01);
    const Vec3 bullet{10, 0, 10};  // 45 degrees to the right
    tweens.look_to(camera, bullet, 0.01);
    // Thirty frames are 0.5 s of real time but 0.005 s of game time, half the duration, so the yaw
    // is half of 45 degrees.
    frames(30);
    EXPECT_NEAR(camera.transform().euler_angles().y, 22.5f, 0.1f);
    EXPECT_TRUE(tweens.is_tweening(camera, TweenKind::rotation));
    frames(31);
    expect_near(camera.transform().forward(), normalized(bullet), 1e-4f);
    EXPECT_FALSE(tweens.is_tweening(camera));
}

TEST_F(TweenTest, LookAtEndsOnThePointEvenIfTheObjectMoves) {
    tweens.look_to(camera, {0, 0, 10}, 1.0);
    tweens.move_to(camera, {10, 0, 0}, 1.0);
    frames(61);
    // From its final place at (10, 0, 0) the camera sees the point along (-10, 0, 10). A direction
    // fixed at the start would have left it facing (0, 0, 1).
    expect_near(camera.transform().forward(), normalized(Vec3{-10, 0, 10}), 1e-4f);
}

TEST_F(TweenTest, FrozenTimeHoldsATween) {
    world.time().set_time_scale(0.0);
    tweens.move_to(camera, {5, 0, 0}, 0.1);
    // Two real seconds pass, twenty times the duration, yet the tween neither advances nor gets
    // dropped.
    frames(120);
    expect_near(camera.transform().position(), {0, 0, 0});
    EXPECT_EQ(tweens.count(), 1u);
}

TEST_F(TweenTest, RotateTakesTheShortestWay) {
    camera.transform().set_euler_angles({0, 350, 0});
    tweens.rotate_to(camera, {0, 10, 0}, 1.0);
    frames(30);
    const float yaw = camera.transform().euler_angles().y;
    // The halfway yaw may be reported as just above 0 or just below 360, so the test measures the
    // wrapped difference instead of the raw angle.
    EXPECT_NEAR(delta_angle(0.0f, yaw), 0.0f, 0.1f);  // through 0, not through 180
    frames(31);
    EXPECT_NEAR(camera.transform().euler_angles().y, 10.0f, 0.01f);
}

TEST_F(TweenTest, NewTweenOfTheSameKindReplacesTheOld) {
    int first_done = 0, second_done = 0;
    tweens.move_to(camera, {10, 0, 0}, 1.0, {.on_complete = [&] { ++first_done; }});
    frames(30);
    tweens.move_to(camera, {0, 0, 10}, 1.0, {.on_complete = [&] { ++second_done; }});
    EXPECT_EQ(tweens.count(), 1u);
    // The position is read before the next step, so it is the point where the second move begins,
    // about (5, 0, 0). Halfway to (0, 0, 10) is then (2.5, 0, 5).
    const Vec3 from = camera.transform().position();
    frames(30);  // halfway from where the first one was left
    expect_near(camera.transform().position(), lerp(from, Vec3{0, 0, 10}, 0.5f));
    frames(31);
    expect_near(camera.transform().position(), {0, 0, 10});
    // A replaced tween is dropped without its completion being called.
    EXPECT_EQ(first_done, 0);
    EXPECT_EQ(second_done, 1);
}

TEST_F(TweenTest, RotateAndLookAtReplaceEachOtherButNotAMove) {
    tweens.move_to(camera, {5, 0, 0}, 1.0);
    tweens.look_to(camera, {0, 0, -10}, 1.0);
    tweens.rotate_to(camera, {0, 90, 0}, 1.0);
    // Looking and rotating share the rotation kind, so the later rotation takes the look's place
    // and one tween of each kind remains. The final yaw of 90 shows which one won, as the look
    // would have ended at 180.
    EXPECT_EQ(tweens.count(), 2u);
    frames(61);
    EXPECT_NEAR(camera.transform().euler_angles().y, 90.0f, 0.01f);
    expect_near(camera.transform().position(), {5, 0, 0});
}

TEST_F(TweenTest, TweenEndsWithItsDestroyedObjectWithoutItsCompletion) {
    int done = 0;
    tweens.move_to(camera, {5, 0, 0}, 1.0, {.on_complete = [&] { ++done; }});
    tweens.look_to(camera, {5, 0, 5}, 1.0);
    frames(10);
    // The object goes away during the following step and not in this call, so the tween has to
    // cope with its object vanishing between frames.
    world.destroy(camera);
    frames(1);  // the frame that destroys it
    frames(60);
    EXPECT_EQ(tweens.count(), 0u);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, KillStopsEveryTweenOfAnObjectAndOnlyThose) {
    auto& other = world.create_object("other");
    tweens.move_to(camera, {5, 0, 0}, 1.0);
    tweens.rotate_to(camera, {0, 90, 0}, 1.0);
    tweens.move_to(other, {5, 0, 0}, 1.0);
    tweens.kill(camera);
    EXPECT_FALSE(tweens.is_tweening(camera));
    EXPECT_TRUE(tweens.is_tweening(other));
    frames(30);
    expect_near(camera.transform().position(), {0, 0, 0});
}

TEST_F(TweenTest, KillOfOneKindLeavesTheOther) {
    tweens.move_to(camera, {5, 0, 0}, 1.0);
    tweens.rotate_to(camera, {0, 90, 0}, 1.0);
    tweens.kill(camera, TweenKind::position);
    EXPECT_FALSE(tweens.is_tweening(camera, TweenKind::position));
    EXPECT_TRUE(tweens.is_tweening(camera, TweenKind::rotation));
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
    tweens.move_to(camera, {1, 0, 0}, 0.25, {.on_complete = [&] {
                       // This starts a tween of the same kind on the same object while the
                       // finished one is still being completed. The system must not discard the
                       // new one when it clears away the old.
                       tweens.move_to(camera, {1, 1, 0}, 0.25);
                   }});
    frames(16);
    EXPECT_TRUE(tweens.is_tweening(camera, TweenKind::position));
    frames(16);
    expect_near(camera.transform().position(), {1, 1, 0});
}

TEST_F(TweenTest, InactiveObjectPausesItsTween) {
    tweens.move_to(camera, {6, 0, 0}, 1.0);
    frames(30);
    camera.set_active(false);
    frames(60);
    camera.set_active(true);
    expect_near(camera.transform().position(), {3, 0, 0});
    // The 60 inactive frames do not count towards the duration, so the remaining 30 active ones
    // finish the move.
    frames(30);
    expect_near(camera.transform().position(), {6, 0, 0});
}

TEST_F(TweenTest, ZeroDurationEndsInTheNextFrame) {
    tweens.move_to(camera, {2, 0, 0}, 0.0);
    frames(1);
    expect_near(camera.transform().position(), {2, 0, 0});
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, TargetThatIsNotANumberIsRefused) {
    log::Capture capture;
    const float nan = 0.0f / 0.0f;
    tweens.move_to(camera, {nan, 0, 0}, 1.0);
    // Here the target is valid and the NaN sits in the last argument, which is enough to refuse
    // the call. Each refused call logs one line, hence the count of two.
    tweens.look_to(camera, {0, 0, 1}, 1.0, {}, {nan, 1, 0});
    EXPECT_EQ(tweens.count(), 0u);
    EXPECT_EQ(capture.count("not a number"), 2);
}

TEST(TweenShorthand, UsesTheWorldsSubsystem) {
    World world;
    auto& tweens = world.add_subsystem<TweenSystem>();
    auto& o = world.create_object("o");
    // The free functions take just the object and reach the tween system through its world, so the
    // count on that system shows where the tweens went.
    tween::move_to(o, {1, 0, 0}, 1.0);
    tween::look_to(o, {0, 0, -1}, 1.0);
    EXPECT_EQ(tweens.count(), 2u);
    tween::kill(o);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST(TweenShorthand, WithoutASubsystemSnapsToTheEndAndSaysSo) {
    log::Capture capture;
    World world;
    auto& o = world.create_object("o");
    int done = 0;
    tween::move_to(o, {1, 2, 3}, 1.0, {.on_complete = [&] { ++done; }});
    tween::rotate_to(o, {0, 90, 0}, 1.0);
    // No step has run, so the end value must be set inside the call itself. The completion still
    // runs, so code waiting on it goes on without a tween system.
    EXPECT_EQ(o.transform().position(), Vec3(1, 2, 3));
    EXPECT_NEAR(o.transform().euler_angles().y, 90.0f, 1e-3f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(capture.count("no TweenSystem"), 2);
}

}  // namespace
}  // namespace engine::testing
