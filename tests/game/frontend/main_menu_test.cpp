// The main menu of the shipped front-end scene, driven by taps on its buttons: which panel it
// opens on, the exit confirmation, continue and new game, the loading bar and the events each
// button sends.
#include "tests/game/frontend/front_end_fixture.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <map>

namespace game::testing {
namespace {

// Taps through the shipped main menu and checks what follows in the panels, the store, the
// analytics events and the loaded scene. Many tests loop over a table and open the scene again for
// each row. The preferences, the static fields and the fakes behind io(), mediation() and
// analytics() carry over from row to row, so rows set or clear what they depend on. The last test
// does without the fixture and parses the scene files into worlds of its own.
class MainMenu : public FrontEnd {};

TEST_F(MainMenu, OpensOnTheMenuWithTheBannerOrOnLevelSelectionAfterNext) {
    struct Case {
        bool next_level;
        bool menu_shown;
        bool banner;
    };
    for (const Case c : {Case{false, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(c.next_level ? "after next" : "after home");
        // Drops the requests of the previous row, so the banner count below covers this opening
        // alone.
        mediation().clear_requests();
        MainMenuScript::NextLevel = c.next_level;
        open("MainMenu");
        EXPECT_EQ(visible("MainMenuPanel"), c.menu_shown);
        EXPECT_EQ(visible("LevelSelectionPanel"), !c.menu_shown);
        EXPECT_EQ(banner_requests(), c.banner ? 1 : 0);
        // The row order matters: the first row leaves a banner up, and opening on level selection
        // must leave none.
        EXPECT_EQ(mediation().banner() != nullptr, c.banner);
        // The scene uses the flag up when it opens, so a later load shows the menu again.
        EXPECT_FALSE(MainMenuScript::NextLevel);
    }
}

TEST_F(MainMenu, StartsAtTheStoredMissionAndMendsOneOutsideTheLevels) {
    struct Case {
        int32_t stored;
        int32_t level;
        int32_t stored_after;
    };
    // A mission outside 0 to 15 goes back to 0 and is not cut to the nearest level: 16 becomes 0,
    // not 15.
    for (const Case c : {Case{7, 7, 7}, Case{0, 0, 0}, Case{15, 15, 15}, Case{16, 0, 0}, Case{-3, 0, 0},
                         Case{INT32_MIN, 0, 0}}) {
        SCOPED_TRACE(c.stored);
        Prefs::set_int(keys::CurrentMission, c.stored);
        // 9 is no row's expected level, so a scene that left the index alone would fail.
        GlobalScripts::CurrLevelIndex = 9;
        open("MainMenu");
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.level);
        EXPECT_EQ(Prefs::get_int(keys::CurrentMission), c.stored_after);
    }
}

TEST_F(MainMenu, PlayStoresSelectionZeroEveryTime) {
    // Starting from 1, and reading back with a default of -1 below, tells a stored 0 from a value
    // left alone or missing.
    Prefs::set_int(keys::Selection, 1);
    open("MainMenu");
    tap("PlayButton");
    EXPECT_EQ(Prefs::get_int(keys::Selection, -1), 0);
    EXPECT_TRUE(visible("LevelSelectionPanel"));
    EXPECT_FALSE(visible("MainMenuPanel"));
    EXPECT_TRUE(visible("EnvironmentChoice"));
}

TEST_F(MainMenu, ExitThenNoStaysAndExitThenYesQuits) {
    struct Case {
        const char* answer;
        bool quits;
        const char* event;
    };
    // No comes first because both rows share one io(), whose quit request must still be unset when
    // that row checks it.
    for (const Case c : {Case{"ExitNoButton", false, "level_started_Exit_No_MainMenu"},
                         Case{"ExitYesButton", true, "level_started_Exit_Yes_MainMenu"}}) {
        SCOPED_TRACE(c.answer);
        open("MainMenu");
        tap("ExitButton");
        EXPECT_TRUE(visible("ExitPanel"));
        tap(c.answer);
        EXPECT_EQ(io().quit_requested(), c.quits);
        // The panel closes on No and stays up on Yes, so its visibility equals quits.
        EXPECT_EQ(visible("ExitPanel"), c.quits);
        EXPECT_TRUE(sent(c.event));
    }
}

TEST_F(MainMenu, AnOpenQuestionOrPanelKeepsEveryMenuButtonBehindItFromTaps) {
    // Reset wipes the progress: it must not take a tap that lands beside the quit question.
    for (const char* opener : {"ExitButton", "PrivacyButton", "SettingsButton"}) {
        SCOPED_TRACE(opener);
        open("MainMenu");
        // Collected before the opener is tapped, because the opener may hide some of these
        // buttons. Those that did go are skipped below, as a hidden button cannot take a tap.
        std::vector<engine::SceneObject*> menu;
        for (engine::Button* b : find("MainMenuPanel")->get_all_in_children<engine::Button>())
            if (b->object().active_in_hierarchy()) menu.push_back(&b->object());
        tap(opener);
        for (engine::SceneObject* o : menu) {
            if (!o->active_in_hierarchy()) continue;
            engine::SceneObject* top =
                engine::ui_object_at(world().scene(), o->get<engine::UiTransform>()->screen_rect().center());
            // The topmost object may be the button itself or a direct child such as its label, and
            // either one would mean that the tap still gets through. Nothing at all under the
            // point is fine.
            EXPECT_FALSE(top && (top == o || top->parent() == o)) << o->name() << " still takes taps";
        }
    }
}

TEST_F(MainMenu, ContinueAndNewGameLoadTheLevelAfterTheirDelays) {
    struct Case {
        const char* button;
        double delay;
        int32_t mission_after;
        int level_after;
    };
    for (const Case c : {Case{"ContinueButton", 10.0, 6, 6}, Case{"NewGameButton", 15.0, 0, 0}}) {
        SCOPED_TRACE(c.button);
        // Stored again for each row, since New Game overwrites it with 0 while Continue keeps the
        // 6.
        Prefs::set_int(keys::CurrentMission, 6);
        open("MainMenu");
        tap(c.button);
        EXPECT_TRUE(visible("LoadingScreen"));
        EXPECT_EQ(Prefs::get_int(keys::CurrentMission), c.mission_after);
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.level_after);
        // Checks half a second on either side of the delay: no gameplay scene at 9.5 s for
        // Continue, and the scene in place at 10.5 s. For New Game the two moments are 14.5 s and
        // 15.5 s.
        game_seconds(c.delay - 0.5);
        EXPECT_FALSE(in_scene_with(kGameplayMarker));
        game_seconds(1.0);
        EXPECT_TRUE(in_scene_with(kGameplayMarker));
        EXPECT_EQ(world().scene().build_index(), MainMenuScript::kGameplayBuildIndex);
    }
}

TEST_F(MainMenu, TheLoadingBarPacesAFastLoadToAHundredPercent) {
    // Opens levels 0 to 3, so that level 2 brings up StartButton.
    Prefs::set_int(keys::Unlocked, 3);
    open("MainMenu");
    for (const char* button : {"PlayButton", "ForestButton", "Level2Button", "StartButton", "SelectGunButton"})
        tap(button);
    ASSERT_TRUE(visible("LoadingScreen"));
    EXPECT_TRUE(world().service<engine::Audio>().paused());
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
    auto* bar = find("LoadingBar")->get<engine::UiImage>();
    auto* text = find("LoadingText")->get<engine::Text>();
    // The tiny scene is parsed long before the bar is full; it waits for the bar.
    while (bar->fill_amount() < 0.5f - 1e-4f) frames(1);
    // The loop above stops on the first frame at half fill. Its allowance of 1e-4 keeps a float
    // sum just under 0.5 from running one frame further, where the label could already have moved
    // on.
    EXPECT_EQ(text->text(), "<size=35>50%</size>");
    EXPECT_FALSE(in_scene_with(kGameplayMarker));
    while (bar->fill_amount() < 1.0f && !in_scene_with(kGameplayMarker)) frames(1);
    EXPECT_EQ(text->text(), "<size=35>100%</size>");
    EXPECT_TRUE(frames_until([this] { return in_scene_with(kGameplayMarker); }));
    EXPECT_EQ(world().scene().name(), "Game_Play");
}

TEST_F(MainMenu, AHeldBackLoadWaitsAtNinetyPercentUntilTheBarIsFull) {
    auto load = engine::load_scene_async(world(), "Game_Play");
    ASSERT_NE(load, nullptr);
    // With activation held off the scene can be read and parsed but does not replace the current
    // one, so progress stops at 0.9.
    load->set_allow_activation(false);
    ASSERT_TRUE(frames_until([&] { return load->progress() >= 0.9f; }));
    // Further frames show that 0.9 is where the load rests and not a value it was passing through.
    frames(30);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->is_done());
    load->set_allow_activation(true);
    frames(2);
    EXPECT_TRUE(load->is_done());
}

TEST_F(MainMenu, EachButtonSendsItsEvent) {
    struct Case {
        std::vector<const char*> taps;
        const char* event;
    };
    // The names must match to the character: the four buttons of the main panel have a blank
    // before the underscore, and the other events have none.
    const Case cases[] = {
        {{"PlayButton"}, "level_started_Play _MainMenu"},
        {{"RateButton"}, "level_started_Rate _MainMenu"},
        {{"MoreButton"}, "level_started_More _MainMenu"},
        {{"ExitButton"}, "level_started_Exit _MainMenu"},
        {{"PlayButton", "BackMainButton"}, "level_started_Back_Level_Selection"},
        {{"PlayButton", "SnowButton"}, "level_started_Select_Environment_Sel"},
        {{"PlayButton", "ForestButton"}, "level_started_Select_Environment_Sel"},
        {{"PlayButton", "ForestButton", "LevelGridBackButton"}, "level_started_Back_Environment_Sel"},
        {{"PlayButton", "ForestButton", "Level0Button"}, "level_started_Select_Level_No_0"},
        {{"PlayButton", "ForestButton", "Level0Button", "StartButton", "GunShopBackButton"},
         "level_started_Back_Gun_Selection"},
        {{"PlayButton", "ForestButton", "Level0Button", "StartButton", "SelectGunButton"},
         "level_started_Play_Gun_Selection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        open("MainMenu");
        // Cleared after the scene has opened, so events from loading or from the previous row do
        // not count. The check after the loop therefore sees the last row alone, which must keep
        // PlayButton among its taps to mean anything.
        analytics().clear();
        for (const char* button : c.taps) tap(button);
        EXPECT_TRUE(sent(c.event));
    }
    // The play button's name keeps its blank; no name without it is sent.
    EXPECT_EQ(analytics().count("level_started_Play_MainMenu"), 0);
}

TEST_F(MainMenu, PrivacyHidesTheFiveButtonsUntilClosed) {
    open("MainMenu");
    tap("PrivacyButton");
    EXPECT_TRUE(visible("PrivacySubPanel"));
    // PrivacyButton is one of the five, so the panel hides its own opener. A misspelt name would
    // also read as hidden here, but it fails in the second loop after closing.
    for (const char* b : {"PlayButton", "RateButton", "MoreButton", "ExitButton", "PrivacyButton"})
        EXPECT_FALSE(visible(b)) << b;
    tap("PrivacyCloseButton");
    EXPECT_FALSE(visible("PrivacySubPanel"));
    for (const char* b : {"PlayButton", "RateButton", "MoreButton", "ExitButton", "PrivacyButton"})
        EXPECT_TRUE(visible(b)) << b;
}

TEST_F(MainMenu, RateAndMoreOpenTheConfiguredStoreLinks) {
    open("MainMenu");
    tap("RateButton");
    tap("MoreButton");
    // ElementsAre checks order and number too: exactly two links, with the rating page first.
    EXPECT_THAT(io().links().opened(), ::testing::ElementsAre(test_ads_config().rate_link,
                                                               test_ads_config().more_apps_link));
}

TEST_F(MainMenu, TheWheelButtonLoadsBuildIndexOne) {
    open("MainMenu");
    tap("WheelButton");
    // The fixture's default puts the marker scene at build index 1, so its marker shows which
    // index was loaded.
    EXPECT_TRUE(in_scene_with(kWheelMarker));
}

TEST_F(MainMenu, ALoadOfAnIndexOrNameWithoutASceneIsRefusedAndTheMenuStays) {
    open("MainMenu");
    // The catalog holds 0, 1, 2 and 5, so 3 and 4 fall in its gap and 99 lies past its end.
    for (int index : {3, 4, 99}) EXPECT_FALSE(engine::load_scene(world(), index)) << index;
    EXPECT_FALSE(engine::load_scene(world(), "NoSuchScene"));
    // Gives a load that was wrongly accepted time to replace the menu before the panel is checked.
    frames(2);
    EXPECT_TRUE(visible("MainMenuPanel"));
}

TEST_F(MainMenu, EveryPanelFitsTheScreenAndItsButtonsTakeTheirOwnTapsOnEveryShape) {
    struct Shape {
        int width, height;
        engine::ScreenInsets notch;
    };
    const Shape shapes[] = {{1280, 720, {}},          {1024, 768, {}},          {1560, 720, {.left = 80}},
                            {2400, 1080, {.right = 120}}, {3200, 1440, {.left = 150, .right = 150}}};
    // The taps that open a panel, and the panel whose buttons are then on top.
    struct Screen {
        std::vector<const char*> taps;
        const char* panel;
    };
    // LevelGrid appears twice because the two environments offer different levels and so show
    // different buttons.
    const Screen screens[] = {{{}, "MainMenuPanel"},
                              {{"ExitButton"}, "ExitPanel"},
                              {{"PrivacyButton"}, "PrivacySubPanel"},
                              {{"SettingsButton"}, "SettingsPanel"},
                              {{"PlayButton"}, "EnvironmentChoice"},
                              {{"PlayButton", "ForestButton"}, "LevelGrid"},
                              {{"PlayButton", "SnowButton"}, "LevelGrid"},
                              {{"PlayButton", "ForestButton", "Level0Button", "StartButton"}, "GunSelectionPanel"}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(::testing::Message() << shape.width << "x" << shape.height);
        world().service<engine::Screen>().set_size(shape.width, shape.height);
        // Set for every shape, the empty ones included, so one shape's notch does not carry over
        // to the next.
        world().service<engine::Screen>().set_safe_insets(shape.notch);
        // For 1560 x 720 with 80 on the left, the safe area starts at x 80 and is 1480 wide and
        // 720 high.
        const engine::Rect safe{float(shape.notch.left), float(shape.notch.bottom),
                                float(shape.width - shape.notch.left - shape.notch.right),
                                float(shape.height - shape.notch.top - shape.notch.bottom)};
        for (const Screen& way : screens) {
            SCOPED_TRACE(way.panel);
            // Opened again for each panel, because the taps in the table start from the main
            // panel.
            open("MainMenu");
            for (const char* button : way.taps) tap(button);
            // Every button of the panel lies inside the safe area above the banner, and a tap on
            // its middle reaches it.
            std::vector<engine::SceneObject*> shown;
            for (engine::Button* b : find(way.panel)->get_all_in_children<engine::Button>())
                if (b->object().active_in_hierarchy()) shown.push_back(&b->object());
            EXPECT_FALSE(shown.empty());
            // The smart banner takes the bottom of the screen (50 or 90 pixels here).
            const float banner = ads::smart_banner_height(world().service<engine::Screen>());
            // The banner is taken off the bottom, where y is smallest. A 50-pixel banner on a safe
            // height of 720 leaves y from 50 to 720.
            const engine::Rect clear{safe.x, safe.y + banner, safe.width, safe.height - banner};
            for (engine::SceneObject* o : shown) {
                const engine::Rect r = o->get<engine::UiTransform>()->screen_rect();
                EXPECT_TRUE(clear.contains(r.min()) && clear.contains(r.max())) << o->name();
                engine::SceneObject* top = engine::ui_object_at(world().scene(), r.center());
                // A label drawn over its button may be the topmost object, so a direct child
                // counts as the button.
                EXPECT_TRUE(top && (top == o || top->parent() == o)) << o->name() << " is covered";
            }
        }
    }
}

// The tests tap buttons by name, and a name used twice would leave it open which button is meant.
// Objects without a Button may share names, as they are not counted.
TEST(FrontEndScenes, EveryButtonHasANameOfItsOwnInItsScene) {
    // There is no fixture here to register the types, and the scene files name them, so this comes
    // before any parsing.
    register_front_end_types();
    for (const char* file : {"Startup.json", "Wheel.json", "MainMenu.json"}) {
        SCOPED_TRACE(file);
        engine::World world;
        std::ifstream in(shipped_scenes() / file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const engine::Report report = engine::load_scene_text(world, text, file);
        ASSERT_TRUE(report.ok()) << ::testing::PrintToString(report.lines());
        std::map<std::string, int> names;
        int buttons = 0;
        world.scene().for_each_object([&](engine::SceneObject& o) {
            if (!o.get<engine::Button>()) return;
            ++buttons;
            ++names[o.name()];
        });
        // A scene in which no button was found would pass the name check without testing anything.
        EXPECT_GT(buttons, 0);
        for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name;
    }
}

}  // namespace
}  // namespace game::testing
