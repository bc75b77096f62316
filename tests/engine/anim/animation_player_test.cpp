/*
 * Follows clips through an animation player as the world is stepped: how their time advances,
 * wraps or ends, how weights shift in a cross-fade, and when a queued clip gets its turn. Most
 * tests use the fixture's clips, among them Bolt (0.51 s, played once) and Idle (a 1 s loop).
 * Calls such as play, stop and cross_fade change the player at once, while clip time, fade weights
 * and the queue move on as the world steps. Bolt's length falls between two frames of 1/60 s, so
 * frames 30 and 31 lie on either side of its end.
 */
#include "anim_fixture.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

using AnimationPlayerTest = AnimFixture;

TEST_F(AnimationPlayerTest, OnceClipPassesOneAtItsLengthThenRestsThere) {
    ASSERT_TRUE(player.play("Bolt"));
    frames(30);  // 0.5 s of a 0.51 s clip
    EXPECT_LT(player.normalized_time("Bolt"), 1.0);
    EXPECT_NEAR(player.normalized_time("Bolt"), 0.5 / 0.51, 1e-6);
    EXPECT_TRUE(player.is_playing("Bolt"));

    // Frame 31 would bring the time to about 0.517 s; it is held at the length, so the normalized
    // time is exactly 1.0 and not 1.013.
    frames(1);
    EXPECT_DOUBLE_EQ(player.normalized_time("Bolt"), 1.0);
    EXPECT_FALSE(player.is_playing("Bolt"));
    EXPECT_FALSE(player.is_playing());

    frames(10);  // an ended clip stays readable at its end
    EXPECT_DOUBLE_EQ(player.normalized_time("Bolt"), 1.0);
}

TEST_F(AnimationPlayerTest, LoopingClipWrapsAndKeepsPlaying) {
    player.play("Idle");
    frames(90);  // 1.5 s of a 1 s loop
    EXPECT_NEAR(player.normalized_time("Idle"), 0.5, 1e-6);
    EXPECT_TRUE(player.is_playing("Idle"));
}

TEST_F(AnimationPlayerTest, ClampForeverClipHoldsItsEndWhilePlaying) {
    player.state("Bolt")->set_wrap_mode(WrapMode::clamp_forever);
    player.play("Bolt");
    frames(60);
    EXPECT_DOUBLE_EQ(player.normalized_time("Bolt"), 1.0);
    EXPECT_TRUE(player.is_playing("Bolt"));
}

TEST_F(AnimationPlayerTest, CrossFadeReachesTheNewClipAndStopsTheOthers) {
    player.play("Idle");
    frames(5);
    ASSERT_TRUE(player.cross_fade("Reload", 0.25));
    EXPECT_EQ(player.clip(), "Reload");
    EXPECT_DOUBLE_EQ(player.normalized_time("Reload"), 0.0);

    // Seven frames are about 0.117 s of the 0.25 s fade, so neither weight can have reached 0 or 1
    // yet.
    frames(7);  // part way: both contribute, the weights still sum to one
    const float idle = player.state("Idle")->weight();
    const float reload = player.state("Reload")->weight();
    EXPECT_GT(idle, 0.0f);
    EXPECT_GT(reload, 0.0f);
    EXPECT_NEAR(idle + reload, 1.0f, 1e-5f);
    EXPECT_TRUE(player.is_playing("Idle"));

    frames(9);  // past 0.25 s
    EXPECT_FLOAT_EQ(player.state("Reload")->weight(), 1.0f);
    EXPECT_FALSE(player.is_playing("Idle"));
    EXPECT_FLOAT_EQ(player.state("Idle")->weight(), 0.0f);
    // The new clip has been advancing since the fade began.
    EXPECT_NEAR(player.state("Reload")->time(), 16 * kFrame, 1e-6);
}

TEST_F(AnimationPlayerTest, CrossFadeAskedForEveryFrameStillCompletesInItsFadeTime) {
    player.play("Idle");
    // 19 frames are 0.317 s. If a repeated request restarted the fade, Reload would stay near the
    // start of it and Idle would never stop.
    for (int i = 0; i < 19; ++i) {  // a little over 0.3 s
        player.cross_fade("Reload", 0.3);
        frames(1);
    }
    EXPECT_FALSE(player.is_playing("Idle"));
    EXPECT_FLOAT_EQ(player.state("Reload")->weight(), 1.0f);
}

TEST_F(AnimationPlayerTest, CrossFadeToAnEndedClipStartsItOver) {
    // The rifle's bolt cycle: the bolt clip has ended once and is faded in again.
    player.play("Bolt");
    frames(40);
    ASSERT_DOUBLE_EQ(player.normalized_time("Bolt"), 1.0);
    player.play("Idle");
    frames(3);
    player.cross_fade("Bolt", 0.5);
    // The rewind has to show before a frame runs. Without it Bolt would fade in while resting at
    // its end, with nothing left to play.
    EXPECT_DOUBLE_EQ(player.normalized_time("Bolt"), 0.0);
    frames(1);
    EXPECT_NEAR(player.state("Bolt")->time(), kFrame, 1e-9);
}

TEST_F(AnimationPlayerTest, CrossFadeWithoutFadeTimePlaysAtOnce) {
    player.play("Idle");
    player.cross_fade("Bolt", 0.0);
    EXPECT_FALSE(player.is_playing("Idle"));
    EXPECT_FLOAT_EQ(player.state("Bolt")->weight(), 1.0f);
}

// The second request replaces the first in the same frame, so Bolt has to stop along with Idle. 15
// frames are 0.25 s, enough for the 0.2 s fade to finish.
TEST_F(AnimationPlayerTest, TwoCrossFadesInOneFrameLeaveOnlyTheLast) {
    player.play("Idle");
    player.cross_fade("Bolt", 0.2);
    player.cross_fade("Reload", 0.2);
    frames(15);
    EXPECT_FALSE(player.is_playing("Idle"));
    EXPECT_FALSE(player.is_playing("Bolt"));
    EXPECT_TRUE(player.is_playing("Reload"));
}

struct SpeedCase {
    float speed;
    // The first frame whose scaled time reaches the end, which is 0.51 * 60 / |speed| rounded up:
    // 30.6 gives 31 at normal speed, 15.3 gives 16 at double and 61.2 gives 62 at half. The test
    // also looks one frame earlier, so ending too soon fails as well.
    int frames_to_end;  // of the 0.51 s clip
};

class ClipSpeedTest : public AnimFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ClipSpeedTest, SpeedScalesHowLongTheClipRuns) {
    const SpeedCase c = GetParam();
    ASSERT_TRUE(player.set_speed("Bolt", c.speed));
    player.play("Bolt");
    frames(c.frames_to_end - 1);
    EXPECT_TRUE(player.is_playing("Bolt"));
    frames(1);
    EXPECT_FALSE(player.is_playing("Bolt"));
}

INSTANTIATE_TEST_SUITE_P(Speeds, ClipSpeedTest,
                         ::testing::Values(SpeedCase{1.0f, 31},    // 0.51 s
                                           SpeedCase{2.0f, 16},    // 0.255 s
                                           SpeedCase{0.5f, 62},    // 1.02 s
                                           SpeedCase{-1.0f, 31}));  // backwards, from the end

TEST_F(AnimationPlayerTest, BackwardsClipRunsFromItsEndToItsStart) {
    player.set_speed("Bolt", -1.0f);
    player.play("Bolt");
    // With a negative speed play() itself places the clip at its end; no frame has run yet.
    EXPECT_DOUBLE_EQ(player.normalized_time("Bolt"), 1.0);
    frames(15);
    EXPECT_NEAR(player.normalized_time("Bolt"), (0.51 - 0.25) / 0.51, 1e-6);
}

TEST_F(AnimationPlayerTest, ClipsAdvanceInGameTime) {
    world.time().set_time_scale(0.01);
    player.play("Idle");
    frames(60);  // one real second is a hundredth of a game second
    EXPECT_NEAR(player.state("Idle")->time(), 0.01, 1e-6);
}

TEST_F(AnimationPlayerTest, QueuedClipStartsWhenTheOthersHaveEnded) {
    player.play("Bolt");
    ASSERT_TRUE(player.play_queued("Reload"));
    frames(30);
    EXPECT_FALSE(player.is_playing("Reload"));
    EXPECT_EQ(player.queued_count(), 1u);

    // Reload has to start in the very frame that ends Bolt, otherwise the player would spend a
    // frame with nothing playing.
    frames(1);  // the bolt ends in this frame and the reload takes over at once
    EXPECT_FALSE(player.is_playing("Bolt"));
    EXPECT_TRUE(player.is_playing("Reload"));
    EXPECT_EQ(player.clip(), "Reload");
    EXPECT_EQ(player.queued_count(), 0u);
}

TEST_F(AnimationPlayerTest, QueueWaitsBehindALoopAndPlaysInOrder) {
    player.play("Idle");
    player.play_queued("Bolt");
    player.play_queued("Reload");
    frames(120);
    EXPECT_EQ(player.queued_count(), 2u);  // a loop never completes

    // Stopping the loop by hand frees the queue just as a clip's own end does; the next step then
    // takes the front entry.
    player.stop("Idle");
    frames(1);
    EXPECT_TRUE(player.is_playing("Bolt"));
    // Bolt needs 31 frames for its 0.51 s, after which the second entry follows without another
    // call.
    frames(31);
    EXPECT_TRUE(player.is_playing("Reload"));
}

TEST_F(AnimationPlayerTest, PlayNowQueueModeStartsAtOnce) {
    player.play("Idle");
    player.play_queued("Bolt", QueueMode::play_now);
    EXPECT_TRUE(player.is_playing("Bolt"));
    EXPECT_FALSE(player.is_playing("Idle"));
}

TEST_F(AnimationPlayerTest, PlayKeepsTheTimeOfAPlayingClipAndStopRewinds) {
    player.play("Idle");
    frames(30);
    // Playing a clip that is already running must not restart it: the 0.5 s gained in 30 frames
    // are still there.
    player.play("Idle");
    EXPECT_NEAR(player.normalized_time("Idle"), 0.5, 1e-6);
    player.stop();
    EXPECT_DOUBLE_EQ(player.normalized_time("Idle"), 0.0);
    EXPECT_FALSE(player.is_playing());
}

TEST_F(AnimationPlayerTest, CurrentClipIsSetByHandOrByPlaying) {
    EXPECT_TRUE(player.clip().empty());
    EXPECT_FALSE(player.play());  // nothing to play yet
    ASSERT_TRUE(player.set_clip("Reload"));
    EXPECT_FALSE(player.is_playing());
    EXPECT_TRUE(player.play());
    EXPECT_TRUE(player.is_playing("Reload"));
    // The current clip changes as soon as the fade is asked for, not when it completes.
    player.cross_fade("Idle");
    EXPECT_EQ(player.clip(), "Idle");
}

TEST_F(AnimationPlayerTest, DisabledPlayerHoldsStillAndPlaysItsClipWhenEnabled) {
    player.set_clip("Idle");
    player.set_enabled(false);
    frames(10);
    EXPECT_FALSE(player.is_playing());

    player.set_enabled(true);  // plays automatically
    EXPECT_TRUE(player.is_playing("Idle"));
    frames(30);
    // Exactly the 30 enabled frames count. Had the 10 disabled ones been added on enabling, this
    // would read about 0.67.
    EXPECT_NEAR(player.normalized_time("Idle"), 0.5, 1e-6);

    player.set_enabled(false);
    frames(30);
    EXPECT_NEAR(player.normalized_time("Idle"), 0.5, 1e-6);
}

TEST_F(AnimationPlayerTest, PlayerEnabledBeforeTheSubsystemJoinsIsAdvanced) {
    // Uses a world of its own because the order matters here: the player is already playing when
    // the animation system is added, so the system has to pick up players that existed before it.
    World late;
    auto& p = late.create_object("a").add<AnimationPlayer>();
    p.add_clip({.name = "Idle", .length = 1.0, .wrap = WrapMode::loop});
    p.play("Idle");
    late.add_subsystem<AnimationSystem>();
    late.step(kFrame);
    EXPECT_NEAR(p.state("Idle")->time(), kFrame, 1e-9);
}

TEST_F(AnimationPlayerTest, UnknownClipIsRefusedWithADiagnostic) {
    log::Capture capture;
    player.play("Idle");
    EXPECT_FALSE(player.play("Missing"));
    EXPECT_FALSE(player.cross_fade("Missing", 0.3));
    EXPECT_FALSE(player.play_queued("Missing"));
    EXPECT_FALSE(player.set_speed("Missing", 2.0f));
    EXPECT_FALSE(player.has_clip("Missing"));
    EXPECT_DOUBLE_EQ(player.normalized_time("Missing"), 0.0);
    EXPECT_TRUE(player.is_playing("Idle"));  // nothing else changed
    // The four refused requests (play, cross_fade, play_queued and set_speed) each report the name
    // once; the two queries, has_clip and normalized_time, must stay silent or the count would be
    // higher.
    EXPECT_EQ(capture.count("'Missing'"), 4);
}

TEST_F(AnimationPlayerTest, ZeroLengthClipEndsInItsFirstFrame) {
    // With no length, time divided by length would be 0 / 0, so the end has to be reported as 1.0
    // without relying on that division.
    player.add_clip({.name = "Snap", .length = 0.0});
    player.play("Snap");
    frames(1);
    EXPECT_FALSE(player.is_playing("Snap"));
    EXPECT_DOUBLE_EQ(player.normalized_time("Snap"), 1.0);
}

TEST_F(AnimationPlayerTest, AnimateOffScreenIsKept) {
    EXPECT_FALSE(player.animate_off_screen());
    player.set_animate_off_screen(true);
    EXPECT_TRUE(player.animate_off_screen());
}

}  // namespace
}  // namespace engine::testing
