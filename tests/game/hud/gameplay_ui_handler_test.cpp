/*
 * Takes GamePlay_UI_Handler through a level, from the briefing over play to a result panel and out
 * to the next scene, and checks panels, time scale, saved values and reported events. The tests
 * call start_level and then the handler's methods, as the buttons and the game would. Kills, play
 * state and the chosen level pass through static members, and coins and unlocked levels through
 * Prefs, so a test sets beforehand what it relies on. The result panels and the pause slow the
 * game clock, so a test that waits in game seconds afterwards may first have to set the time scale
 * back.
 */
#include "game/mission/mission.hpp"
#include "tests/game/hud/hud_fixture.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Hud : public HudFixture {};

TEST_F(Hud, OpensOnTheBriefingWithTheChosenRifle) {
    // The second argument is the rifle. The briefing uses the level index as it is, here 3, while
    // the start event for the same level says Level_4.
    start_level(3, 2);
    GamePlay_UI_Handler& h = hud();
    EXPECT_EQ(GamePlay_UI_Handler::instance.get(), &h);
    EXPECT_TRUE(shown(h.ObjectivePanel));
    EXPECT_EQ(h.ObjectiveInfo->text(), "Objective of level 3");
    EXPECT_TRUE(shown(h.IntialObjects[0]) && shown(h.IntialObjects[1]));
    EXPECT_FALSE(shown(h.controllerObjects[1]) || shown(h.controllerObjects[2]));
    EXPECT_TRUE(shown(h.controllerObjects[0])) << "entry 0 is left as it is";
    EXPECT_FALSE(controls_canvas->drawing());
    // The three lists are indexed by the rifle number, and in each of them only the chosen entry
    // may be active.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(h.GunsModel[i]), i == 2) << i;
        EXPECT_EQ(shown(h.GunsBolt[i]), i == 2) << i;
        EXPECT_EQ(shown(h.DummyGuns[i]), i == 2) << i;
    }
    EXPECT_THAT(events(), ElementsAre("level_started_Level_4")) << "the start event counts from 1";
    EXPECT_FALSE(GlobalScripts::GameStarted);
}

TEST_F(Hud, ARifleWithoutModelsIsLoggedAndNothingIsShown) {
    engine::log::Capture log;
    // Rifle 7 is a valid choice for which the lists have no entry, so it is logged and not
    // replaced by rifle 0, as a number outside the range is in the next test.
    start_level(0, 7);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown(hud().GunsModel[i])) << i;
    EXPECT_TRUE(log.contains("GunsModel has no entry for rifle 7"));
}

TEST_F(Hud, AChosenRifleOutsideTheRiflesIsRifle0WithOneLine) {
    // The values just outside each end of the range, one further out, and the extremes of the
    // type.
    for (const int32_t chosen : {-1, kRifleCount, 12, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(chosen);
        engine::log::Capture log;
        start_level(0, chosen);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shown(hud().GunsModel[i]), i == 0) << i;
            EXPECT_EQ(shown(hud().DummyGuns[i]), i == 0) << i;
        }
        // The stored choice itself is corrected, so code that reads it later gets a valid rifle.
        // As this happens before the models are looked up, no line about a missing entry follows.
        EXPECT_EQ(Guns_Selection::g_no, 0);
        EXPECT_EQ(log.count("rifle 0 is used"), 1);
        EXPECT_FALSE(log.contains("has no entry"));
    }
}

TEST_F(Hud, ConfirmingTheObjectiveBeginsPlay) {
    start_level(2);
    // Set beforehand, so that the check below shows that confirming the objective clears it.
    GlobalScripts::timeOver = true;
    GamePlay_UI_Handler& h = hud();
    h.OnObjectiveOk();
    EXPECT_FALSE(shown(h.IntialObjects[0]) || shown(h.IntialObjects[1]));
    EXPECT_TRUE(controls_canvas->drawing());
    EXPECT_TRUE(shown(h.controllerObjects[1]) && shown(h.controllerObjects[2]));
    EXPECT_FALSE(shown(h.ObjectivePanel));
    EXPECT_TRUE(GlobalScripts::GameStarted);
    EXPECT_FALSE(GlobalScripts::timeOver);
    EXPECT_FALSE(shown(h.HeliCopter));
}

TEST_F(Hud, TheHelicopterComesOnlyOnLevel5) {
    engine::log::Capture log;
    start_level(5);
    hud().OnObjectiveOk();
    EXPECT_TRUE(shown(hud().HeliCopter));
    EXPECT_TRUE(log.contains("Heli Level"));
}

TEST_F(Hud, PauseStopsTheLevelClockAndResumeRestartsIt) {
    Timer* clock = nullptr;
    // The callback adds the clock to the level while it is being set up. The scene owns the clock,
    // so the pointer is good only as long as this level is loaded.
    start_level(10, 0, [&](engine::World& w) { clock = &w.create_object("Clock").add<Timer>(); });
    hud().OnObjectiveOk();
    world().time().set_time_scale(1.0);  // the rifle's normal speed
    game_seconds(1.0);
    const float before_pause = clock->time;
    EXPECT_LT(before_pause, 150.0f);

    hud().OnTapPause();
    EXPECT_FALSE(GlobalScripts::GameStarted);
    EXPECT_DOUBLE_EQ(time_scale(), 0.001);
    EXPECT_TRUE(shown(hud().pausedPanel));
    // 600 frames are 10 seconds of real time and still 0.01 seconds of game time at this scale.
    // The exact comparison below therefore needs a clock that stands still, not one that only runs
    // slowly.
    frames(600);
    EXPECT_EQ(clock->time, before_pause);

    hud().OnTapResume();
    EXPECT_TRUE(GlobalScripts::GameStarted);
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    EXPECT_FALSE(shown(hud().pausedPanel));
    frames(6);
    EXPECT_LT(clock->time, before_pause);
    EXPECT_TRUE(has_event("level_started_GamePlay_Pause_10"));
    EXPECT_TRUE(has_event("level_started_GamePlay_Resume_10"));
}

TEST_F(Hud, ACompletedLevelShowsTheSuccessPanelThreeGameSecondsLater) {
    start_level(4);
    hud().OnObjectiveOk();
    // Play ends and the clock stops at once, while the panel, the slow time scale and the report
    // wait for the delay.
    hud().Complete_level();
    EXPECT_FALSE(GlobalScripts::GameStarted);
    EXPECT_TRUE(GlobalScripts::timeOver);

    // The two waits, 2.9 and then 0.2 seconds, enclose the moment at 3 seconds.
    game_seconds(2.9);
    EXPECT_FALSE(shown(hud().successPanel));
    EXPECT_FALSE(has_event("level_started_GamePlay_Success_4"));
    game_seconds(0.2);
    EXPECT_TRUE(shown(hud().successPanel));
    EXPECT_DOUBLE_EQ(time_scale(), 0.001);
    EXPECT_EQ(analytics().count("level_started_GamePlay_Success_4"), 1);
}

TEST_F(Hud, CompletingTheHighestUnlockedLevelUnlocksTheNextOne) {
    struct Case {
        int level;
        int stored;
        int after;
    };
    // Completing the highest level moves the stored value from 4 to 5, and replaying level 2
    // leaves it at 4. Level 7 with 5 stored gives 6: the value goes up by one and does not jump to
    // the completed level.
    for (const Case& c : {Case{4, 4, 5}, Case{2, 4, 4}, Case{0, 0, 1}, Case{7, 5, 6}}) {
        Prefs::set_int(keys::Unlocked, c.stored);
        start_level(c.level);
        hud().Complete_level();
        // The unlock is saved when the delay has run out, not by Complete_level itself, so the
        // value can be read only after that.
        game_seconds(3.1);
        EXPECT_EQ(Prefs::get_int(keys::Unlocked), c.after) << "level " << c.level;
    }
}

TEST_F(Hud, AFailureShowsItsPanelAtOnceWithAnEmptyReason) {
    start_level(6);
    hud().OnObjectiveOk();
    hud().Level_Failed();
    // A failure slows time ten times more than the pause and the success panel, which use 0.001.
    // No frame is stepped before these checks, so all of it has to happen inside the call.
    EXPECT_DOUBLE_EQ(time_scale(), 0.0001);
    EXPECT_TRUE(shown(hud().failedPanel));
    EXPECT_TRUE(hud().failedText->object().active_self());
    EXPECT_EQ(hud().failedText->text(), "");
    EXPECT_THAT(events(), ElementsAre("level_started_Level_7", "level_started_GamePlay_Fail_6"));
}

// A level ends once: a civilian hit during the completion delay must not be followed by the
// success panel, an unlock and a success report.
TEST_F(Hud, AFailureDuringTheCompletionDelayDecidesTheLevel) {
    // The stored value equals the level played, so a completion that still went through would show
    // up as 5.
    Prefs::set_int(keys::Unlocked, 4);
    start_level(4);
    hud().OnObjectiveOk();
    hud().Complete_level();
    game_seconds(1.0);
    hud().Level_Failed();
    EXPECT_TRUE(shown(hud().failedPanel));

    world().time().set_time_scale(1.0);  // let the pending completion come due
    // With the second before the failure this makes 4 seconds, well past the 3 at which the
    // completion is due.
    game_seconds(3.0);
    EXPECT_FALSE(shown(hud().successPanel));
    EXPECT_EQ(Prefs::get_int(keys::Unlocked), 4);
    EXPECT_FALSE(has_event("level_started_GamePlay_Success_4"));
    EXPECT_TRUE(GlobalScripts::timeOver) << "the clock stays stopped";
}

// Others ask whether the level is decided before they would end it again (a target that gets
// away afterwards): only a shown result panel decides, not the completion delay before it.
TEST_F(Hud, TheLevelHasEndedOnceAResultPanelIsShown) {
    start_level(4);
    hud().OnObjectiveOk();
    EXPECT_FALSE(hud().level_ended());
    hud().Complete_level();
    game_seconds(2.9);
    EXPECT_FALSE(hud().level_ended()) << "a failure may still decide it";
    game_seconds(0.2);
    EXPECT_TRUE(hud().level_ended());

    // The same question for a failure, which shows its panel without a delay and so decides the
    // level at once.
    start_level(4);
    hud().OnObjectiveOk();
    hud().Level_Failed();
    EXPECT_TRUE(hud().level_ended());
}

TEST_F(Hud, AFailureAfterTheSuccessPanelIsIgnored) {
    start_level(4);
    hud().OnObjectiveOk();
    hud().Complete_level();
    game_seconds(3.1);
    ASSERT_TRUE(shown(hud().successPanel));

    engine::log::Capture log;
    hud().Level_Failed();
    EXPECT_FALSE(shown(hud().failedPanel));
    EXPECT_FALSE(hud().failedText->object().active_self());
    // Still the success panel's scale. A failure that was carried out would have set 0.0001.
    EXPECT_DOUBLE_EQ(time_scale(), 0.001);
    EXPECT_FALSE(has_event("level_started_GamePlay_Fail_4"));
    EXPECT_TRUE(log.contains("the failure is ignored"));
}

TEST_F(Hud, TheLevelClockRunningOutFailsTheLevelOnce) {
    Timer* clock = nullptr;
    start_level(11, 0, [&](engine::World& w) { clock = &w.create_object("Clock").add<Timer>(); });
    hud().OnObjectiveOk();
    // The clock counts game time, so the scale has to be normal for the last tenth of a second to
    // run out during the wait.
    world().time().set_time_scale(1.0);
    clock->time = 0.1f;
    game_seconds(0.2);
    EXPECT_TRUE(shown(hud().failedPanel));
    hud().Level_Failed();  // a second failure, such as the player's death, is not reported again
    EXPECT_EQ(analytics().count("level_started_GamePlay_Fail_11"), 1);
}

TEST_F(Hud, RestartFromTheFailurePanelFillsTheBarThenReloadsTheLevel) {
    start_level(8);
    hud().OnObjectiveOk();
    hud().Level_Failed();
    // Not zero, so that the check below can see the restart clear it.
    DamageManager::KilledAnimal = 1;

    hud().OnTapRestart();
    // The loading bar needs normal time, since at the failure panel's scale it would hardly move.
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    EXPECT_FALSE(shown(hud().failedPanel) || shown(hud().successPanel) || shown(hud().pausedPanel));
    EXPECT_TRUE(shown(hud().loadingPanel));
    EXPECT_TRUE(hud().loading);
    EXPECT_EQ(DamageManager::KilledAnimal, 0);
    EXPECT_TRUE(has_event("level_started_GamePlay_Restart_8"));

    game_seconds(2.0);
    EXPECT_TRUE(sound_paused());
    // Half full after 2 seconds, so the bar takes 4. It is checked just before that, at 3.9
    // seconds, and just after, at 4.1.
    EXPECT_NEAR(hud().loadingimage->fill_amount(), 0.5f, 0.02f);
    game_seconds(1.9);
    EXPECT_LT(hud().loadingimage->fill_amount(), 1.0f);
    game_seconds(0.2);
    EXPECT_FLOAT_EQ(hud().loadingimage->fill_amount(), 1.0f);
    EXPECT_FALSE(hud().loading);

    // This reaches 4.4 seconds, less than half a second after the bar filled. The next wait goes
    // to 4.7, past the reload at about 4.5.
    game_seconds(0.3);
    EXPECT_TRUE(hud_) << "not reloaded before half a second";
    EXPECT_TRUE(sound_paused());
    game_seconds(0.3);
    // The fixture's reference to the handler turns false when its scene is destroyed, so hud()
    // must not be used from here on.
    EXPECT_FALSE(hud_) << "the old scene is gone";
    EXPECT_EQ(world().scene().name(), "Game_Play");
    EXPECT_TRUE(in_scene_with(kReloadedMarker));
    EXPECT_FALSE(sound_paused());
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 8) << "the same level";
}

TEST_F(Hud, RestartFromThePausePanelAlsoGoesThroughTheLoadingBar) {
    start_level(8);
    hud().OnObjectiveOk();
    hud().OnTapPause();
    hud().OnTapRestart();
    EXPECT_FALSE(shown(hud().pausedPanel));
    EXPECT_TRUE(shown(hud().loadingPanel));
    // 4 seconds for the bar, half a second before the reload, and a little to spare.
    game_seconds(4.7);
    EXPECT_TRUE(in_scene_with(kReloadedMarker));
}

TEST_F(Hud, RestartFromTheSuccessPanelReloadsAtOnce) {
    start_level(4);
    hud().Complete_level();
    game_seconds(3.1);
    DamageManager::KilledAnimal = 1;
    // This way out has no loading bar and no wait, so the next frame already has the new scene. It
    // reports the same event name as the other restart.
    hud().OnTapRestart_Success();
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    EXPECT_EQ(DamageManager::KilledAnimal, 0);
    EXPECT_FALSE(shown(hud().loadingPanel));
    frames(1);
    EXPECT_TRUE(in_scene_with(kReloadedMarker));
    EXPECT_TRUE(has_event("level_started_GamePlay_Restart_4"));
}

TEST_F(Hud, NextOpensTheFrontEndOnLevelSelection) {
    // Level 3 is below the stored 4, so completing it unlocks nothing.
    Prefs::set_int(keys::Unlocked, 4);
    start_level(3);
    hud().Complete_level();
    game_seconds(3.1);
    DamageManager::KilledAnimal = 1;
    engine::log::Capture log;
    hud().OnTapNext();
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    // This flag tells the front end to open on level selection and not on its main menu.
    EXPECT_TRUE(MainMenuScript::NextLevel);
    EXPECT_EQ(DamageManager::KilledAnimal, 0);
    EXPECT_TRUE(has_event("level_started_GamePlay_Next_3"));
    EXPECT_TRUE(log.contains("Unlock Levevels NO Main End4"));
    frames(1);
    EXPECT_EQ(world().scene().name(), "MainMenu");
    EXPECT_TRUE(in_scene_with(kFrontEndMarker));
}

TEST_F(Hud, NextFromTheLastLevelsOpensTheMainMenuAndKeepsTheKills) {
    start_level(15);
    // Both values are set so that a change would show: the flag has to be cleared, while the kills
    // stay, unlike in the test before.
    MainMenuScript::NextLevel = true;
    DamageManager::KilledAnimal = 1;
    hud().OnTapNext();
    EXPECT_FALSE(MainMenuScript::NextLevel);
    EXPECT_EQ(DamageManager::KilledAnimal, 1);
    frames(1);
    EXPECT_TRUE(in_scene_with(kFrontEndMarker));
}

TEST_F(Hud, HomeGoesBackToTheMainMenu) {
    start_level(9);
    hud().OnTapPause();
    DamageManager::KilledAnimal = 1;
    hud().OnTapHome();
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    EXPECT_EQ(DamageManager::KilledAnimal, 0);
    EXPECT_FALSE(MainMenuScript::NextLevel);
    frames(1);
    EXPECT_TRUE(in_scene_with(kFrontEndMarker));
    EXPECT_TRUE(has_event("level_started_GamePlay_Home_9"));
}

TEST_F(Hud, TheCounterShowsKillsAgainstTheLevelsRequirement) {
    start_level(7);
    // The count is written directly, without a hit. The text follows on the next frame, downwards
    // as well as upwards.
    DamageManager::KilledAnimal = 1;
    frames(1);
    EXPECT_EQ(hud().HuntedAnimal->text(), "1/1");
    DamageManager::KilledAnimal = 0;
    frames(1);
    EXPECT_EQ(hud().HuntedAnimal->text(), "0/1");
}

TEST_F(Hud, ALevelWithoutARequirementLeavesTheCounterAndSaysSoOnce) {
    engine::log::Capture log;
    start_level(20);
    // The counter is refreshed every frame, so 30 frames would bring 30 lines if the missing entry
    // were not reported just once.
    frames(30);
    EXPECT_EQ(hud().HuntedAnimal->text(), "");
    EXPECT_EQ(log.count("kills has no entry for level 20"), 1);
    EXPECT_EQ(log.count("LevelInfo has no entry for level 20"), 1);
}

TEST_F(Hud, AHeadShotPaysAHundredCoinsAndThePopUpsGo25SecondsLater) {
    Prefs::set_int(keys::Coins, 30);
    start_level(10);
    hud().HeadShotScore();
    // 30 coins and 100 for the head shot make 130. The body shot further down adds 50 and makes
    // 180.
    EXPECT_EQ(Prefs::get_int(keys::Coins), 130);
    EXPECT_TRUE(shown(hud().hitText) && shown(hud().ScoreText));
    // Both pop-ups are checked at 2.4 and 2.6 seconds, on either side of the 2.5 at which they go.
    game_seconds(2.4);
    EXPECT_TRUE(shown(hud().hitText) && shown(hud().ScoreText));
    game_seconds(0.2);
    EXPECT_FALSE(shown(hud().hitText) || shown(hud().ScoreText));

    hud().BodyShotScore();
    EXPECT_EQ(Prefs::get_int(keys::Coins), 180);
    world().time().set_time_scale(0.01);  // slow motion stretches the pop-ups' time
    // At a scale of 0.01 this takes 600 frames, or 10 seconds of real time. A pop-up timed by the
    // real clock would be gone by then.
    game_seconds(0.1);
    EXPECT_TRUE(shown(hud().hitText));
}

TEST_F(Hud, TheFailureTextStepsHideTheCrosshairAndTheReason) {
    start_level(1);
    // The failure comes in two steps here: this one hides the crosshair and shows the text, and
    // Lev_Fail_Wait then hides the text again, shows the panel and reports.
    hud().Lev_Fail_Text();
    EXPECT_FALSE(shown(hud().CrossHair_Image));
    EXPECT_TRUE(hud().failedText->object().active_self());
    EXPECT_EQ(hud().failedText->text(), "");

    hud().Lev_Fail_Wait();
    EXPECT_TRUE(shown(hud().failedPanel));
    EXPECT_FALSE(hud().failedText->object().active_self());
    EXPECT_TRUE(has_event("level_started_GamePlay_Fail_1"));
}

TEST_F(Hud, ReportsEveryActionUnderItsExactEventName) {
    start_level(6);
    // No frame is stepped between the calls, so the scene changes they ask for do not happen yet
    // and this reference stays good through the whole sequence.
    GamePlay_UI_Handler& h = hud();
    h.OnTapPause();
    h.OnTapResume();
    h.Level_Failed();
    h.OnTapRestart();
    // Both restarts report the same name, so it is expected twice in a row.
    h.OnTapRestart_Success();
    h.OnTapNext();
    h.OnTapHome();
    h.OnObjectiveOk();  // confirming the objective, scoring and completing send nothing themselves
    h.HeadShotScore();
    h.Complete_level();
    EXPECT_THAT(events(), ElementsAre("level_started_Level_7", "level_started_GamePlay_Pause_6",
                                      "level_started_GamePlay_Resume_6", "level_started_GamePlay_Fail_6",
                                      "level_started_GamePlay_Restart_6",
                                      "level_started_GamePlay_Restart_6", "level_started_GamePlay_Next_6",
                                      "level_started_GamePlay_Home_6"));

    // Empties the record, so that the next frame, on which the requested scene change takes place,
    // can be seen to report nothing.
    analytics().clear();
    frames(1);
    EXPECT_THAT(events(), IsEmpty());
}

TEST_F(Hud, ASuccessReportsItsOwnEventName) {
    start_level(0);
    hud().Complete_level();
    game_seconds(3.1);
    // The same level has two numbers here: the start event counts from 1 and the success event
    // uses the index 0.
    EXPECT_THAT(events(), ElementsAre("level_started_Level_1", "level_started_GamePlay_Success_0"));
}

}  // namespace
}  // namespace game::testing
