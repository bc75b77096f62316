// The level's clock and panels on the shipped gameplay scene, driven by the controls a player
// has: left alone after the briefing the clock runs out and the failure panel shows; pausing
// stops the clock and resuming starts it again; restarting, from the failure or the success
// panel, plays the same level again from its briefing; a run that goes nowhere ends without a
// result.
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/targets/targets.hpp"
#include "game/weapon/weapon.hpp"
#include "tests/scenarios/scenario_fixture.hpp"

#include <functional>
#include <vector>

namespace app::testing {
namespace {

namespace keys = game::keys;

game::GamePlay_UI_Handler* hud() { return game::GamePlay_UI_Handler::instance.get(); }
float clock_time() { return game::Timer::timemanager ? game::Timer::timemanager->time : -1.0f; }

/// The level as a fresh load shows it: its briefing up, its clock full, its animals alive.
void expect_fresh_level(int level, float time_limit, int animals) {
    EXPECT_EQ(game::GlobalScripts::CurrLevelIndex, level);
    ASSERT_NE(hud(), nullptr);
    EXPECT_TRUE(shown(hud()->ObjectivePanel));
    EXPECT_FALSE(shown(hud()->successPanel));
    EXPECT_FALSE(shown(hud()->failedPanel));
    EXPECT_FLOAT_EQ(clock_time(), time_limit);
    EXPECT_EQ(game::DamageManager::KilledAnimal, 0);
    const game::LevelsContoller* levels = game::LevelsContoller::instance.get();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->Animals.size(), std::size_t(animals));
    for (const auto& animal : levels->Animals) {
        ASSERT_TRUE(animal);
        EXPECT_GT(animal->get<game::DamageManager>()->hp, 0);
    }
}

TEST_F(Scenario, LeftAloneTheClockRunsOutThenRestartPlaysTheSameLevelAgain) {
    PlayOptions o = options(10);
    o.input_file = source_dir() / "tests/scenarios/fixtures/confirm_then_restart.json";
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);

    const PlayEnd end = run_headless(*s);

    ASSERT_EQ(end.result, PlayResult::lost) << end.reason << "\n" << trace_text();
    EXPECT_LE(clock_time(), 0.0f);
    EXPECT_GE(s->world().time().time(), 150.0);
    EXPECT_TRUE(game::GlobalScripts::timeOver);
    EXPECT_GE(traced_at("run ends after ", traced_at("failure panel shown")), 0) << trace_text();

    // The timeline taps restart on the failure panel: the loading bar fills, then the same
    // level loads again.
    const engine::Handle<game::GamePlay_UI_Handler> failed_hud(hud());
    ASSERT_TRUE(frames_until([&] { return !failed_hud && hud(); }, 60 * 30)) << trace_text();
    frames(2);
    expect_fresh_level(10, 150.0f, 3);
    frames(120);
    EXPECT_FLOAT_EQ(clock_time(), 150.0f) << "the clock ran before the objective was confirmed";
    EXPECT_GE(traced_at("loading panel shown"), 0) << trace_text();
    EXPECT_GE(traced_at("level 10: ", traced_at("loading panel shown")), 0) << trace_text();
    stop();
    EXPECT_EQ(stored(keys::Unlocked), 0);
}

TEST_F(Scenario, PausingStopsTheClockAndResumingStartsItAgain) {
    PlaySession* s = start(options(12));
    ASSERT_NE(s, nullptr);
    engine::ProgrammaticInput& controls = *s->game().input().programmatic();
    // The briefing is up once the interface has written the level's objective.
    ASSERT_TRUE(frames_until([] { return hud() && !hud()->ObjectiveInfo->text().empty(); }, 10));
    controls.click("ObjectiveOkButton");
    frames(120);
    ASSERT_TRUE(game::GlobalScripts::GameStarted);
    const float running = clock_time();
    EXPECT_LT(running, 180.0f - 1.5f);

    controls.click("PauseButton");
    frames(1);
    ASSERT_TRUE(shown(hud()->pausedPanel));
    const float paused_at = clock_time();
    frames(600);
    EXPECT_FLOAT_EQ(clock_time(), paused_at) << "the clock moved while paused";
    EXPECT_FALSE(game::GlobalScripts::GameStarted);

    controls.click("PausedResumeButton");
    frames(61);
    EXPECT_FALSE(shown(hud()->pausedPanel));
    EXPECT_NEAR(clock_time(), paused_at - 1.0f, 0.05f);
    EXPECT_TRUE(traced("pause panel shown"));
    EXPECT_TRUE(traced("play resumes"));
}

// Every slow time scale of a level holds for as long as its panel or its moment lasts: the
// rifle's time restore and the end of a shot leave it alone, so the animals keep still behind
// the briefing, the pause and the result panels, and the kill's slow motion runs until the
// success panel.
TEST_F(Scenario, EachTimeScaleHoldsForAsLongAsItsPanelOrMomentLasts) {
    struct Case {
        const char* what;
        bool confirm;
        std::function<void()> act;  // at 1 s of play
        int frames;                 // held so long
        double scale;
        double most_game_seconds;   // game time that may pass meanwhile
    };
    const auto first_animal = [] { return game::LevelsContoller::instance->Animals.front().get(); };
    const std::vector<Case> cases = {
        {"objective panel held 5 s", false, [] {}, 300, 0.0000001, 1e-5},
        {"pause held 10 s", true, [] { hud()->OnTapPause(); }, 600, 0.001, 0.0105},
        {"failure panel", true, [] { hud()->Level_Failed(); }, 300, 0.0001, 0.0006},
        {"level-ending kill", true,
         [&] { first_animal()->get<game::DamageManager>()->ApplyDamage(10000, {0, 0, 0}, 100.0f, 0); },
         540, 0.3, 2.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaySession* s = start(options(10));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(frames_until([] { return hud() && !hud()->ObjectiveInfo->text().empty(); }, 10));
        if (c.confirm) {
            s->game().input().programmatic()->click("ObjectiveOkButton");
            frames(60);
            ASSERT_TRUE(game::GlobalScripts::GameStarted);
        }
        c.act();
        frames(1);
        const double from = s->world().time().time();
        const engine::Vec3 animal_at = first_animal()->transform().position();
        for (int i = 0; i < c.frames; ++i) {
            frames(1);
            ASSERT_DOUBLE_EQ(s->world().time().time_scale(), c.scale) << "after " << i << " frames";
        }
        EXPECT_LE(s->world().time().time() - from, c.most_game_seconds);
        if (c.scale < 0.01) {
            EXPECT_LT(engine::distance(first_animal()->transform().position(), animal_at), 0.05f)
                << "the animal roamed";
        }
    }
    // The kill's slow motion ends with the success panel, three seconds of game time on.
    ASSERT_TRUE(frames_until([] { return shown(hud()->successPanel); }, 60));
    EXPECT_DOUBLE_EQ(session().world().time().time_scale(), 0.001);
}

// The fire button, the right button and the keys stand for the HUD's controls: behind the
// briefing, where those controls are hidden, they do nothing; once play shows them they act.
TEST_F(Scenario, KeysAndButtonsActOnlyWhileTheControlTheyStandForIsShown) {
    PlaySession* s = start(options(10));
    ASSERT_NE(s, nullptr);
    engine::ProgrammaticInput& controls = *s->game().input().programmatic();
    ASSERT_TRUE(frames_until([] { return hud() && !hud()->ObjectiveInfo->text().empty(); }, 10));
    game::Gun* rifle = game::Gun::instance.get();
    ASSERT_NE(rifle, nullptr);
    controls.hold("Fire1");
    controls.hold("Fire2");
    controls.hold_key(engine::Key::r);
    frames(30);
    EXPECT_FALSE(rifle->bullet) << "a shot behind the briefing";
    EXPECT_FALSE(rifle->Zooming);
    EXPECT_EQ(rifle->gunState, game::Gun::Ready) << "a reload behind the briefing";
    EXPECT_FALSE(traced("shot 1")) << trace_text();
    controls.release("Fire1");
    controls.release("Fire2");
    controls.release_key(engine::Key::r);
    controls.click("ObjectiveOkButton");
    frames(30);
    controls.hold("Fire1");
    frames(2);
    controls.release("Fire1");
    frames(1);
    EXPECT_TRUE(traced("shot 1")) << "the fire control shows in play\n" << trace_text();
    EXPECT_LT(traced_at("objective panel hidden"), traced_at("shot 1"));
}

TEST_F(Scenario, RestartFromTheSuccessPanelPlaysTheSameLevelAgainAtOnce) {
    PlayOptions o = options(13, 2);
    o.bot = true;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(run_headless(*s).result, PlayResult::won) << trace_text();
    const engine::Handle<game::GamePlay_UI_Handler> won_hud(hud());

    s->game().input().programmatic()->click("SuccessRestartButton");
    frames(2);
    ASSERT_FALSE(won_hud) << "the scene was not reloaded";
    ASSERT_NE(hud(), nullptr);
    expect_fresh_level(13, 150.0f, 2);
}

TEST_F(Scenario, ARunThatGoesNowhereEndsWithoutAResult) {
    // Nobody confirms the objective: the frame cap ends the run.
    PlayOptions o = options(10);
    o.max_frames = 30;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);
    const PlayEnd end = run_headless(*s);
    EXPECT_EQ(end.result, PlayResult::no_result);
    EXPECT_EQ(s->frames(), 30u);
    EXPECT_EQ(exit_status_of(end.result), 3);
    EXPECT_TRUE(traced("no result after 30 frames")) << trace_text();
}

TEST_F(Scenario, UnusableInputOrAssetsAreRefusedBeforeTheRunStarts) {
    struct Case {
        const char* what;
        std::filesystem::path input;
        std::filesystem::path assets;
        const char* message;
    };
    const Case cases[] = {
        {"a timeline entry with both a frame and a time",
         source_dir() / "tests/scenarios/fixtures/not_a_timeline.json", source_dir() / "assets",
         "exactly one of \"frame\" and \"time\""},
        {"an assets folder without a catalog", {}, data_dir() / "no-assets", "scene catalog"},
    };
    for (const Case& c : cases) {
        PlayOptions o = options(10);
        o.input_file = c.input;
        o.assets = c.assets;
        auto made = PlaySession::create(o);
        ASSERT_FALSE(made) << c.what;
        EXPECT_NE(made.error().find(c.message), std::string::npos) << c.what << ": " << made.error();
    }
}

}  // namespace
}  // namespace app::testing
