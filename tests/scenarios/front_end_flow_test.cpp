// The whole game from launch, headless, through the same session `sniper start` runs: the
// start-up, the menus pressed by the bot, a level won, next, the level grid, and a short career.
#include "app/commands.hpp"
#include "app/menu_bot.hpp"
#include "engine/ui/ui.hpp"
#include "game/frontend/frontend.hpp"
#include "game/hud/hud.hpp"
#include "game/services/services.hpp"
#include "game/weapon/weapon.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "tests/scenarios/scenario_fixture.hpp"

#include <map>
#include <string>

namespace app::testing {
namespace {

namespace keys = game::keys;

class FromLaunch : public Scenario {
protected:
    PlayOptions launch(int level, uint64_t seed = 1) const {
        PlayOptions o = options(level, seed);
        o.from_launch = true;
        o.bot = true;
        return o;
    }
    bool visible(std::string_view name) {
        const engine::SceneObject* o = session().world().scene().find(name);
        return o && o->active_in_hierarchy();
    }
    bool locked(int level) {
        const engine::SceneObject* b = session().world().scene().find("Level" + std::to_string(level) + "Button");
        return !b || b->child(game::LevelSelection::kLockMarker)->active_self();
    }
    void press(std::string_view name) {
        ASSERT_TRUE(engine::ui_press(session().world().scene(), name)) << name;
        frames(2);
    }
};

TEST_F(FromLaunch, TheBotGoesThroughTheMenusWinsTheLevelAndComesBackThroughNext) {
    // The first hunt; the designed missions before it have no content to win yet.
    store(keys::Unlocked, 10);
    PlaySession* s = start(launch(10));
    ASSERT_NE(s, nullptr);

    const PlayEnd end = run_headless(*s);

    ASSERT_EQ(end.result, PlayResult::won) << end.reason << "\n" << trace_text();
    int at = 0;
    for (const char* step : {"scene Startup loaded", "menu: press ConsentAcceptButton", "scene MainMenu loaded",
                             "menu: press PlayButton", "menu: press SnowButton", "menu: press Level10Button",
                             "menu: press StartButton", "menu: press SelectGunButton", "scene Game_Play loaded",
                             "level 10: ", "success panel shown", "level 10 won", "menu: press SuccessNextButton",
                             "scene MainMenu loaded"}) {
        at = traced_at(step, at);
        ASSERT_GE(at, 0) << "missing, in this order: " << step << "\n" << trace_text();
    }
    // Next opened the front end on level selection, with the next level open and no new banner.
    EXPECT_TRUE(visible("LevelSelectionPanel"));
    EXPECT_FALSE(visible("MainMenuPanel"));
    press("SnowButton");
    EXPECT_FALSE(locked(11));
    EXPECT_TRUE(locked(12));
    press("LevelGridBackButton");
    press("BackMainButton");
    EXPECT_TRUE(visible("MainMenuPanel"));
    stop();
    EXPECT_EQ(stored(keys::Unlocked), 11);
    EXPECT_EQ(stored(game::ServicesStartup::kConsentKey), game::ServicesStartup::kAccepted);
}

TEST_F(FromLaunch, TheBotLeavesTheSuccessPanelOnlyAfterItHasBeenOnScreenForAHumanBeat) {
    store(keys::Unlocked, 10);
    store(game::ServicesStartup::kConsentKey, game::ServicesStartup::kAccepted);
    ASSERT_NE(start(launch(10)), nullptr);
    const engine::Time& time = session().world().time();
    double shown_at = -1.0;
    const auto panel_shown = [] {
        const game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
        return hud && engine::shown(hud->successPanel);
    };
    ASSERT_TRUE(frames_until(
        [&] {
            if (shown_at < 0.0 && panel_shown()) shown_at = time.real_time();
            return traced("menu: press SuccessNextButton");
        },
        200000))
        << trace_text();
    ASSERT_GE(shown_at, 0.0) << "the panel was never seen before the press\n" << trace_text();
    // The press is made for the frame after the one it was decided in.
    const double waited = time.real_time() - shown_at;
    EXPECT_GE(waited, app::MenuBot::kResultBeat) << "pressed too soon";
    EXPECT_LT(waited, app::MenuBot::kResultBeat + 0.1) << "the bot dawdled";
    EXPECT_TRUE(panel_shown()) << "the panel stayed up until the press";
}

// The gameplay scene is parsed on a worker thread while the loading bar fills: the frame that
// takes it up must not depend on how fast that thread ran, or a seed would not replay a run.
TEST_F(FromLaunch, TwoRunsOfOneSeedTraceTheSameLinesThroughTheLevelsLoad) {
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs) {
        std::filesystem::remove_all(data_dir());
        ASSERT_NE(start(launch(0, 7)), nullptr);
        ASSERT_TRUE(frames_until([&] { return traced("scene Game_Play loaded"); }, 60 * 60)) << trace_text();
        frames(60);
        stop();
        run = lines();
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(FromLaunch, ALevelTheStoreHasNotUnlockedIsRefused) {
    PlaySession* s = start(launch(12));
    ASSERT_NE(s, nullptr);
    const PlayEnd end = run_headless(*s);
    EXPECT_EQ(end.result, PlayResult::refused);
    EXPECT_EQ(exit_status_of(end.result), exit_usage_or_data);
    EXPECT_NE(end.reason.find("level 12 is not unlocked"), std::string::npos) << end.reason;
    EXPECT_TRUE(traced("level 12 is locked (stored Unlocked = 0)")) << trace_text();
}

TEST_F(FromLaunch, ACareerPlaysEachLevelInTurnUntilEveryOneIsWon) {
    // The last two hunts: the full career from level 0 runs in the benchmarks.
    store(keys::Unlocked, 14);
    store(game::ServicesStartup::kConsentKey, game::ServicesStartup::kAccepted);
    PlayOptions o = launch(14, 2);
    o.career = true;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);

    const PlayEnd end = run_headless(*s);

    ASSERT_EQ(end.result, PlayResult::won) << end.reason << "\n" << trace_text();
    EXPECT_EQ(end.reason, "every level is won");
    EXPECT_FALSE(traced("ConsentAcceptButton")) << "the consent was given on an earlier run";
    const int first = traced_at("level 14 won");
    ASSERT_GE(first, 0) << trace_text();
    EXPECT_GE(traced_at("level 15 won", first), 0) << trace_text();
    stop();
    // Past the last level, as the success panel stores it; the grid pulls it back when it opens.
    EXPECT_EQ(stored(keys::Unlocked), 16);
}

TEST_F(FromLaunch, ACareerBuysRifle1WithCoinsEarnedInPlayAndTakesItIntoTheNextLevel) {
    // Just short of rifle 1: what the first hunt pays makes up the rest.
    const int32_t short_of_rifle = game::Guns_Selection::price_of(1) - 50;
    store(keys::Unlocked, 14);
    store(keys::Coins, short_of_rifle);
    store(game::ServicesStartup::kConsentKey, game::ServicesStartup::kAccepted);
    PlayOptions o = launch(14, 2);
    o.career = true;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);

    // The first visit to the shop cannot afford rifle 1 and takes rifle 0.
    ASSERT_TRUE(frames_until([&] { return game::Gun::instance.get() != nullptr; }, 20000)) << trace_text();
    EXPECT_EQ(game::Gun::instance->object().name(), "Rifle0");
    EXPECT_FALSE(traced("menu: buy rifle"));

    // After the hunt is won, the career is back in the shop with the coins to buy rifle 1.
    ASSERT_TRUE(frames_until([&] { return traced("menu: buy rifle 1"); }, 200000)) << trace_text();
    EXPECT_TRUE(traced("level 14 won"));
    ASSERT_TRUE(frames_until([&] {
        const game::Gun* gun = game::Gun::instance.get();
        return gun && gun->object().name() == "Rifle1" && gun->object().active_in_hierarchy();
    }, 20000)) << trace_text();
    EXPECT_EQ(game::GlobalScripts::CurrLevelIndex, 15);
    EXPECT_EQ(game::Guns_Selection::g_no, 1);
    EXPECT_GE(game::Prefs::get_int(keys::Coins), 0);
    EXPECT_EQ(game::Prefs::get_int(keys::Gun(1)), 1);

    // Rifle 1's model is the one shown, and it has rifle 1's own values, not rifle 0's.
    const game::Gun& gun = *game::Gun::instance;
    game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
    ASSERT_NE(hud, nullptr);
    for (std::size_t r = 0; r < hud->GunsModel.size(); ++r)
        EXPECT_EQ(hud->GunsModel[r] && hud->GunsModel[r]->active_self(), r == 1) << r;
    engine::SceneObject* rifle0 = session().world().scene().find("Rifle0", true);
    ASSERT_NE(rifle0, nullptr);
    const game::Gun& first = *rifle0->get<game::Gun>();
    EXPECT_NE(gun.AmmoPack, first.AmmoPack);
    EXPECT_NE(gun.CooldownTime, first.CooldownTime);
    ASSERT_TRUE(gun.Bullets && first.Bullets);
    const auto* bullet = gun.Bullets.get()->get<bullettime::Bullet>();
    const auto* first_bullet = first.Bullets.get()->get<bullettime::Bullet>();
    ASSERT_TRUE(bullet && first_bullet);
    EXPECT_GT(bullet->Damage, first_bullet->Damage);
    EXPECT_GT(bullet->Speed, first_bullet->Speed);

    const PlayEnd end = run_headless(*s);
    EXPECT_EQ(end.result, PlayResult::won) << end.reason << "\n" << trace_text();
}

TEST_F(FromLaunch, ASingleLevelShownALockedRifleInTheShopTakesRifle0) {
    store(keys::Unlocked, 10);
    store(game::ServicesStartup::kConsentKey, game::ServicesStartup::kAccepted);
    PlaySession* s = start(launch(10));
    ASSERT_NE(s, nullptr);
    // The shop reopens on the gun last shown, here one the store does not own.
    game::Guns_Selection::g_no = 2;
    ASSERT_TRUE(frames_until([&] { return game::Gun::instance.get() != nullptr; }, 20000)) << trace_text();
    EXPECT_EQ(game::Gun::instance->object().name(), "Rifle0");
    EXPECT_TRUE(traced("menu: press Gun0Button")) << trace_text();
    EXPECT_EQ(game::Prefs::get_int(keys::Gun(2)), 0);
}

TEST_F(FromLaunch, QuittingFromTheMenuEndsTheRunAsASuccess) {
    store(game::ServicesStartup::kConsentKey, game::ServicesStartup::kAccepted);
    PlayOptions o = launch(0);
    o.bot = false;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(frames_until([&] { return visible("ExitButton"); }, 600));
    press("ExitButton");
    press("ExitYesButton");
    EXPECT_TRUE(s->finished());
    EXPECT_EQ(s->end().result, PlayResult::quit);
    EXPECT_EQ(exit_status_of(s->end().result), exit_ok);
}

TEST_F(FromLaunch, TheFrameTimeOptionShowsTheFrameTimeOverTheMenusAndTheHud) {
    store(keys::Unlocked, 10);
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "--frame-time" : "without it");
        PlayOptions o = launch(10);
        o.frame_time = asked;
        PlaySession* s = start(o);
        ASSERT_NE(s, nullptr);
        // Each scene the run reaches, and whether it had the frame time drawn over it.
        std::map<std::string, bool> shown;
        int gameplay_frames = 0;
        auto look = [&] {
            const engine::SceneObject* menu = s->world().scene().find("MainMenuPanel");
            const char* scene = game::GamePlay_UI_Handler::instance.get() ? "Game_Play" : menu ? "MainMenu" : nullptr;
            if (!scene) return false;
            const bool drawn = s->world().service<engine::Overlay>().find(" ms (") != nullptr;
            shown[scene] = shown[scene] || drawn;
            gameplay_frames += std::string(scene) == "Game_Play";
            return shown.count("MainMenu") && gameplay_frames >= 30;
        };
        ASSERT_TRUE(frames_until(look, 20000)) << trace_text();
        EXPECT_EQ(shown["MainMenu"], asked);
        EXPECT_EQ(shown["Game_Play"], asked);
        EXPECT_EQ(s->world().scene().find(game::FrameTimeOption::kObjectName) != nullptr, asked);
    }
}

}  // namespace
}  // namespace app::testing
