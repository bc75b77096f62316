// A level played from a scene file: the HUD, its panels and buttons wired by their declared
// names, the level clock and the briefing typist, from the objective panel to either result
// panel and on to the next scene.
#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"
#include "engine/render/render.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui.hpp"
#include "game/frontend/frontend.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/targets/targets.hpp"
#include "tests/game/services/services_fixture.hpp"

#include <gmock/gmock.h>

#include <fstream>

namespace game::testing {
namespace {

// The click binding targets object id 1, so a scene using this must give that id to the object
// carrying the GamePlay_UI_Handler. The name and operation are pasted in unescaped and must hold
// no quotes or backslashes. For example, button(20, "OkButton", "OnObjectiveOk") yields object 20
// with one Button whose click calls OnObjectiveOk on object 1.
std::string button(int id, const char* name, const char* operation) {
    return engine::log::str(R"({"id": )", id, R"(, "name": ")", name,
                            R"(", "components": [{"type": "Button", "fields": {"clicked": [)",
                            R"({"target": {"ref": 1}, "component": "GamePlay_UI_Handler", "operation": ")",
                            operation, R"("}]}}]})");
}

// Objects refer to each other by id, so changing an id means changing each "ref" to it as well.
// Every button is a child of the panel or canvas it belongs to, which ties its visibility to that
// parent. LevelInfo and kills both have ten entries, indexes 0 to 9; the array check at the end of
// the tests depends on exactly that length.
std::string gameplay_scene() {
    return engine::log::str(R"({"objects": [
  {"id": 1, "name": "GameController", "tag": "GameController", "components": [
    {"type": "GamePlay_UI_Handler", "fields": {
      "ObjectivePanel": {"ref": 2}, "ObjectiveInfo": {"ref": 3, "component": "Text"},
      "LevelInfo": ["Stop the deal.", "Find the killer.", "Free the girl.", "Stop the bomber.",
                    "Stop the sale.", "Catch the don.", "Find the car.", "Down the pilot.",
                    "Find the killer in blue.", "Find the sniper."],
      "kills": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1],
      "IntialObjects": [{"ref": 4}], "controllerObjects": [{"ref": 5}, {"ref": 6}],
      "successPanel": {"ref": 7}, "failedPanel": {"ref": 8}, "pausedPanel": {"ref": 9},
      "loadingPanel": {"ref": 10}, "failedText": {"ref": 11, "component": "Text"},
      "loadingimage": {"ref": 12, "component": "UiImage"},
      "HuntedAnimal": {"ref": 13, "component": "Text"},
      "GunsModel": [{"ref": 14}], "GunsBolt": [{"ref": 15}], "DummyGuns": [{"ref": 16}]}}]},
  {"id": 2, "name": "ObjectivePanel", "active": false, "components": [{"type": "Canvas"}], "children": [
    {"id": 3, "name": "ObjectiveInfo", "components": [{"type": "Text"}]},
    )", button(20, "OkButton", "OnObjectiveOk"), R"(]},
  {"id": 4, "name": "BriefingCamera", "active": false},
  {"id": 5, "name": "Controls", "components": [{"type": "Canvas", "enabled": false}], "children": [
    )", button(21, "PauseButton", "OnTapPause"), R"(]},
  {"id": 6, "name": "FireButton"},
  {"id": 7, "name": "SuccessPanel", "active": false, "children": [
    )", button(22, "NextButton", "OnTapNext"), R"(]},
  {"id": 8, "name": "FailedPanel", "active": false, "children": [
    {"id": 11, "name": "FailedText", "active": false, "components": [{"type": "Text"}]},
    )", button(23, "RestartButton", "OnTapRestart"), R"(]},
  {"id": 9, "name": "PausedPanel", "active": false, "children": [
    )", button(24, "ResumeButton", "OnTapResume"), R"(]},
  {"id": 10, "name": "LoadingPanel", "active": false, "children": [
    {"id": 12, "name": "LoadingBar", "components": [
      {"type": "UiImage", "fields": {"fill_method": 1, "fill_amount": 0}}]}]},
  {"id": 13, "name": "HuntedAnimal", "components": [{"type": "Text"}]},
  {"id": 14, "name": "Rifle", "active": false},
  {"id": 15, "name": "RifleBolt", "active": false},
  {"id": 16, "name": "DummyRifle", "active": false},
  {"id": 30, "name": "Clock", "components": [
    {"type": "Timer", "fields": {"timerText": {"ref": 31, "component": "Text"}}}]},
  {"id": 31, "name": "ClockText", "components": [{"type": "Text"}]},
  {"id": 32, "name": "Typist", "components": [
    {"type": "TypingText", "fields": {"DlgBar_Text": {"ref": 33, "component": "Text"}}}]},
  {"id": 33, "name": "DialogueBar", "components": [{"type": "Text", "enabled": false}]}
]})");
}

// Scenes come from JSON files through the scene loader instead of being built in code, so a
// misspelt field, reference or operation name in the text shows up as a failing test.
class HudScene : public ServicesFixture {
protected:
    // The component types are registered before any scene is loaded, because the scene text names
    // them only by strings such as "Button" or "Timer". Both scene files are written here too, so
    // each test can load or reload them by catalog name.
    HudScene() : ServicesFixture(/*with_io=*/false) {
        world().add_subsystem<engine::RenderSettings>();
        world().add_subsystem<engine::Audio>();
        engine::register_ui_types();
        register_mission_types();
        register_hud_types();
        write("Game_Play.json", gameplay_scene());
        write("MainMenu.json", R"({"objects": [{"name": "MainMenuPanel"}]})");
        engine::SceneCatalog catalog;
        catalog.add({"MainMenu", 2, folder_.path() / "MainMenu.json"});
        catalog.add({"Game_Play", 5, folder_.path() / "Game_Play.json"});
        world().add_subsystem<engine::SceneLoader>(world(), std::move(catalog));
    }

    /// Loads the gameplay scene of `level` and lets it start.
    void play_level(int level) {
        // The level is chosen before the load, since the new scene's components pick their
        // objective, kill count and briefing by this index as they start.
        GlobalScripts::CurrLevelIndex = level;
        ASSERT_TRUE(engine::load_scene(world(), "Game_Play"));
        frames(2);
        ASSERT_NE(hud(), nullptr);
    }
    // Fetched anew on each call, because a scene change replaces the handler; a pointer kept from
    // before a reload would no longer be valid.
    GamePlay_UI_Handler* hud() { return GamePlay_UI_Handler::instance.get(); }
    // Relies on find skipping inactive objects, so an object under a hidden panel counts as not
    // shown. Passing true as the second argument of find reaches those as well.
    bool shown(const char* name) { return world().scene().find(name) != nullptr; }
    // Presses the button directly, without the input phase, so the bound operation has run when
    // this returns. A button under a hidden panel fails the first check, which keeps a test from
    // pressing something the player could not see.
    void click(const char* name) {
        engine::SceneObject* o = world().scene().find(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        ASSERT_TRUE(o->get<engine::Button>()->click()) << name;
    }

private:
    void write(const std::string& file, const std::string& text) {
        std::ofstream(folder_.path() / file) << text;
    }
    // Constructed before the constructor body runs, which writes into it, and kept for the whole
    // test because a restart reads the level file again.
    TempFolder folder_;
};

TEST_F(HudScene, ALevelRunsOutOfTimeFailsAndRestartsIntoANewBriefing) {
    // Capturing starts before the load so that messages from both the first level and the
    // restarted one are there for the last check.
    engine::log::Capture log;
    play_level(9);
    EXPECT_TRUE(shown("ObjectivePanel"));
    EXPECT_EQ(world().scene().find("ObjectiveInfo")->get<engine::Text>()->text(), "Find the sniper.");
    EXPECT_TRUE(shown("Rifle") && shown("RifleBolt") && shown("DummyRifle"));
    EXPECT_DOUBLE_EQ(world().time().time_scale(), 1.0) << "the briefing restores normal speed";

    click("OkButton");
    EXPECT_TRUE(GlobalScripts::GameStarted);
    EXPECT_FALSE(shown("ObjectivePanel"));
    EXPECT_TRUE(world().scene().find("Controls")->get<engine::Canvas>()->drawing());
    frames(1);
    // No kill so far out of kills[9], which is 1. The label is checked a frame after the
    // confirmation, not straight after the click.
    EXPECT_EQ(world().scene().find("HuntedAnimal")->get<engine::Text>()->text(), "0/1");

    // The sniper level's 30 s run out; behind the failure panel game time all but stops.
    const double started = world().time().time();
    while (!shown("FailedPanel") && world().time().time() < started + 31.0) frames(1);
    // The loop also ends after 31 game seconds without a panel, so this tells a real failure
    // screen from a clock that never ran out.
    EXPECT_TRUE(shown("FailedPanel"));
    EXPECT_NEAR(world().time().time() - started, 30.0, 0.05);
    EXPECT_DOUBLE_EQ(world().time().time_scale(), 0.0001);

    // A handle instead of a raw pointer, because it turns false once its object is destroyed. That
    // proves the restart built a new handler and did not just reset the old one.
    const engine::Handle<GamePlay_UI_Handler> first = hud();
    click("RestartButton");
    EXPECT_TRUE(shown("LoadingPanel"));
    game_seconds(4.6);
    ASSERT_NE(hud(), nullptr);
    EXPECT_FALSE(first) << "the level was built again from its file";
    EXPECT_TRUE(shown("ObjectivePanel"));
    EXPECT_FALSE(shown("FailedPanel"));
    // The start event counts levels from one while the others carry the index, so level 9 gives
    // Level_10 but Fail_9 and Restart_9. The second Level_10 comes from the rebuilt scene.
    EXPECT_THAT(events(), ::testing::ElementsAre("level_started_Level_10", "level_started_GamePlay_Fail_9",
                                                 "level_started_GamePlay_Restart_9",
                                                 "level_started_Level_10"));
    EXPECT_FALSE(log.contains("bound call")) << "every button reached its operation";
}

TEST_F(HudScene, ALevelEndingKillLeadsToTheSuccessPanelAndOnToLevelSelection) {
    // The progress starts equal to the level played, so success has to raise it from 1 to 2.
    Prefs::set_int(keys::Unlocked, 1);
    play_level(1);
    click("OkButton");
    click("PauseButton");
    EXPECT_TRUE(shown("PausedPanel"));
    click("ResumeButton");
    EXPECT_FALSE(shown("PausedPanel"));
    game_seconds(10.0);

    // The damage receiver's first kill.
    DamageManager::KilledAnimal = 1;
    // Called by its name, the way a scene binding reaches it. The kill count is set first, so the
    // label can turn to 1/1 in the next frame.
    ASSERT_TRUE(engine::call_operation(*hud(), "Complete_level"));
    frames(1);
    EXPECT_EQ(world().scene().find("HuntedAnimal")->get<engine::Text>()->text(), "1/1");
    // The success panel follows the kill with a delay, so the test lets 3.1 seconds pass before
    // looking for it.
    game_seconds(3.1);
    EXPECT_TRUE(shown("SuccessPanel"));
    EXPECT_EQ(Prefs::get_int(keys::Unlocked), 2);

    click("NextButton");
    frames(1);
    EXPECT_EQ(world().scene().name(), "MainMenu");
    EXPECT_TRUE(MainMenuScript::NextLevel);
    // The count is static and outlives the scene; left at 1, it would carry over into the next
    // level.
    EXPECT_EQ(DamageManager::KilledAnimal, 0);
    EXPECT_THAT(events(), ::testing::ElementsAre(
                              "level_started_Level_2", "level_started_GamePlay_Pause_1",
                              "level_started_GamePlay_Resume_1", "level_started_GamePlay_Success_1",
                              "level_started_GamePlay_Next_1"));
}

TEST_F(HudScene, AConfirmationBeforeTheHudStartsKeepsThePlayControlsShown) {
    // A scripted player confirms in the scene's first frame: the click arrives in the input
    // phase, before any component of the new scene has started.
    world().add_subsystem<engine::Input>();
    // The steps of play_level are repeated with a single frame, since its second frame would
    // already start the HUD and leave no gap for an early click.
    GlobalScripts::CurrLevelIndex = 2;
    ASSERT_TRUE(engine::load_scene(world(), "Game_Play"));
    frames(1);
    ASSERT_NE(hud(), nullptr);
    // This only queues the click. The next frame delivers it first and starts the components
    // afterwards, so confirmation and start fall into one frame in that order.
    world().service<engine::Input>().programmatic()->click("OkButton");
    frames(1);
    EXPECT_TRUE(GlobalScripts::GameStarted);
    EXPECT_FALSE(shown("ObjectivePanel"));
    // The start runs after the confirmation here and must not undo it: briefing objects stay
    // hidden, play controls stay visible.
    EXPECT_FALSE(shown("BriefingCamera")) << "the start shows the initial objects again";
    EXPECT_TRUE(shown("FireButton")) << "the start hides the play controls again";
    EXPECT_TRUE(world().scene().find("Controls")->get<engine::Canvas>()->drawing());
    // The rest of the start still happens.
    EXPECT_EQ(world().scene().find("ObjectiveInfo", true)->get<engine::Text>()->text(), "Free the girl.");
    EXPECT_THAT(events(), ::testing::ElementsAre("level_started_Level_3"));
}

TEST_F(HudScene, TheHudsPerLevelArraysAreCheckedWhenTheSceneLoads) {
    play_level(0);
    // Asking for 12 levels against arrays of ten leaves indexes 10 and 11 uncovered, one report
    // for each array. Contains lets further problems appear in the list without failing the test.
    const auto problems = check_level_arrays(world().scene(), 12);
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr(
                              "GamePlay_UI_Handler.LevelInfo has 10 entries; missing level indexes 10 to 11")));
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr(
                              "GamePlay_UI_Handler.kills has 10 entries; missing level indexes 10 to 11")));
}

}  // namespace
}  // namespace game::testing
