/*
 * Checks the level countdown: its text, its start value, when it runs and how it fails the level
 * at zero. The fixture makes a HUD, inactive panels and a label, `make_clock` wires a timer to
 * them, and `play` sets the shared flags and the time scale under which the countdown moves.
 * Creating a clock almost stops the scene, so `play` has to come after `make_clock`. Tests then
 * set the remaining time by hand and advance frames.
 */
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "tests/game/game_fixture.hpp"

#include <limits>

namespace game::testing {
namespace {

TEST(ClockText, ShowsWholeMinutesAndRoundedSecondsWithoutALeadingZero) {
    struct Case {
        float time;
        const char* minutes;
        const char* seconds;
    };
    for (const Case& c : {Case{59.6f, "0", "60"}, Case{65.0f, "1", "5"}, Case{125.2f, "2", "5"},
                          Case{30.0f, "0", "30"}, Case{150.0f, "2", "30"}, Case{9.5f, "0", "10"},
                          Case{0.2f, "0", "0"}, Case{-0.3f, "0", "0"}}) {
        // Minutes are cut off before the seconds are rounded, so 59.6 gives 0 minutes and 60
        // seconds instead of 1:0. A time of -0.3 gives a plain 0 without a minus sign.
        const auto [minutes, seconds] = Timer::clock_parts(c.time);
        EXPECT_EQ(minutes + ":" + seconds, std::string(c.minutes) + ":" + c.seconds) << c.time;
    }
}

TEST(ClockText, KeepsOutlandishTimesDefined) {
    EXPECT_EQ(Timer::clock_parts(std::numeric_limits<float>::quiet_NaN()).first, "0");
    EXPECT_EQ(Timer::clock_parts(std::numeric_limits<float>::infinity()).first, "0");
    // A time too large for the integer is held at its maximum, which is 35791394 whole minutes.
    EXPECT_EQ(Timer::clock_parts(1e30f).first,
              std::to_string(std::numeric_limits<int32_t>::max() / 60));
}

class LevelClock : public GameFixture {
protected:
    LevelClock() {
        auto& hud_object = object("HUD");
        failed_panel = &object("FailedPanel");
        failed_panel->set_active(false);
        hud = &hud_object.add<GamePlay_UI_Handler>();
        hud->failedPanel = failed_panel;
        timeup = &object("Timeup");
        timeup->set_active(false);
        label = &object("TimerText").add<engine::Text>();
    }
    Timer& make_clock() {
        // `add` already fixes the start time and the scale, before the label and the panel are
        // assigned below.
        auto& clock = object("Clock").add<Timer>();
        clock.timerText = label;
        clock.Timeup = timeup;
        return clock;
    }
    void play() {
        GlobalScripts::GameStarted = true;
        GlobalScripts::timeOver = false;
        world().time().set_time_scale(1.0);
    }

    GamePlay_UI_Handler* hud = nullptr;
    engine::SceneObject* failed_panel = nullptr;
    engine::SceneObject* timeup = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(LevelClock, StartsAt150SecondsOr30OnLevel9AndAllButFreezesTheScene) {
    Timer& clock = make_clock();
    EXPECT_EQ(clock.time, 150.0f);
    EXPECT_EQ(Timer::timemanager.get(), &clock);
    EXPECT_DOUBLE_EQ(world().time().time_scale(), 0.0000001);

    // Set before the second clock is made, because the start time is chosen during `add`.
    GlobalScripts::CurrLevelIndex = 9;
    Timer& sniper_level = make_clock();
    EXPECT_EQ(sniper_level.time, 30.0f);
    play();
    frames(1);
    EXPECT_EQ(label->text(), "0:30");
}

TEST_F(LevelClock, CountsOnlyWhileTheLevelIsPlayed) {
    Timer& clock = make_clock();
    clock.time = 65.0f;
    // At normal scale the game-started flag is what keeps the clock still, not the near-zero scale
    // from its creation.
    world().time().set_time_scale(1.0);
    frames(30);  // the objective panel is still up
    EXPECT_EQ(clock.time, 65.0f);
    EXPECT_EQ(label->text(), "");

    play();
    frames(1);
    EXPECT_EQ(label->text(), "1:5");
    EXPECT_NEAR(clock.time, 65.0f - kFrame, 1e-4);
    clock.time = 65.5f;  // 5.5 s shows 6; a frame later it would show 5
    frames(1);
    EXPECT_EQ(label->text(), "1:6");  // written before the countdown

    GlobalScripts::GameStarted = false;  // paused
    const float paused_at = clock.time;
    frames(60);
    EXPECT_EQ(clock.time, paused_at);

    GlobalScripts::GameStarted = true;
    GlobalScripts::timeOver = true;  // the level is completing
    frames(60);
    EXPECT_EQ(clock.time, paused_at);
}

TEST_F(LevelClock, CountsGameTimeSoSlowMotionStretchesIt) {
    Timer& clock = make_clock();
    clock.time = 100.0f;
    play();
    world().time().set_time_scale(0.25);
    frames(60);
    // Sixty frames are one real second, which at scale 0.25 takes 0.25 s off the clock.
    EXPECT_NEAR(clock.time, 100.0f - 0.25f, 1e-3);
}

TEST_F(LevelClock, TurnsRedBelowTenSecondsAndStaysRed) {
    Timer& clock = make_clock();
    // Two frames leave about 10.017 s, still above ten; four leave about 9.983 s.
    clock.time = 10.05f;
    const engine::Color before = label->color;
    play();
    frames(2);
    EXPECT_EQ(label->color, before);
    frames(2);
    EXPECT_EQ(label->color, (engine::Color{1, 0, 0, 1}));
    clock.time = 50.0f;  // a later writer raises the time: the colour stays
    frames(1);
    EXPECT_EQ(label->color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(LevelClock, FailsTheLevelOnceWhenTimeRunsOut) {
    Timer& clock = make_clock();
    // Two frames leave about 0.017 s. The third lands on zero give or take float rounding, so a
    // fourth settles it.
    clock.time = 0.05f;
    play();
    frames(2);
    EXPECT_FALSE(GlobalScripts::timeOver);
    frames(2);
    EXPECT_TRUE(GlobalScripts::timeOver);
    EXPECT_TRUE(timeup->active_self());
    EXPECT_TRUE(failed_panel->active_self());
    EXPECT_DOUBLE_EQ(world().time().time_scale(), 0.0001);

    // A second failure would show the panel and slow the scene again.
    failed_panel->set_active(false);
    // At 0.0001 the next 60 frames would hardly move game time, and a second failure could go
    // unnoticed.
    world().time().set_time_scale(1.0);
    frames(60);
    EXPECT_FALSE(failed_panel->active_self());
    EXPECT_DOUBLE_EQ(world().time().time_scale(), 1.0);
}

TEST_F(LevelClock, ReachingZeroAfterTheLevelEndedDoesNothing) {
    Timer& clock = make_clock();
    clock.time = 0.01f;
    play();
    // Must follow `play`, which clears this flag.
    GlobalScripts::timeOver = true;  // completion delay running
    frames(30);
    EXPECT_FALSE(failed_panel->active_self());
    EXPECT_FALSE(timeup->active_self());
}

}  // namespace
}  // namespace game::testing
