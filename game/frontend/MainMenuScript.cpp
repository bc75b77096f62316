/*
 * Turns the main menu's button presses into panel switches, stored progress and scene loads. At
 * creation the controller registers itself in `instance` and copies the stored mission into
 * `GlobalScripts::CurrLevelIndex`; at start `NextLevel` decides which panel opens. Gameplay is
 * then reached in one of two ways. Continue, new game and the direct operations load by build
 * index, at once or after a delay, while `OnOK` starts the `LoadScene` routine, which polls a
 * background load and holds its activation until the bar is full.
 */
#include "game/frontend/MainMenuScript.hpp"

#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"
#include "engine/io/io.hpp"
#include "game/frontend/menu_actions.hpp"
#include "game/services/services.hpp"
#include "game/state/state.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

engine::Handle<MainMenuScript> MainMenuScript::instance;
bool MainMenuScript::NextLevel = false;
int32_t MainMenuScript::index = 0;

namespace {
// Nothing reads this constant: it exists so that its initializer registers the reset during static
// initialization. A static added to the class needs a line here too, or it keeps its old value
// through a reset.
[[maybe_unused]] const bool reset_added = add_static_reset([] {
    MainMenuScript::instance = {};
    MainMenuScript::NextLevel = false;
    MainMenuScript::index = 0;
});

constexpr std::string_view kName = "MainMenuScript";
constexpr std::string_view kMainMenu = "MainMenu";

/// The stored level to continue from; a value outside the levels (a damaged store) would pick
/// arrays' entries that do not exist, so it reads as level 0 and the store is repaired.
int32_t stored_mission() {
    // Both bounds matter, since the last level is `kLevelCount - 1`: a stored -1 and a stored
    // `kLevelCount` are both refused.
    const int32_t stored = Prefs::get_int(keys::CurrentMission, 0);
    if (stored >= 0 && stored < kLevelCount) return stored;
    engine::log::warn(engine::log::str(kName, ": stored CurrentMission ", stored, " is not a level (0 to ",
                                       kLevelCount - 1, "); level 0 is used and stored"));
    Prefs::set_int(keys::CurrentMission, 0);
    return 0;
}

// Rounds to the nearest whole percent: a fill of 0.504 gives 50, a fill of 0.506 gives 51.
std::string percent_text(float fill) {
    return "<size=35>" + std::to_string(std::lround(fill * 100.0f)) + "%</size>";
}

}  // namespace

// The time scale returns to 1 because continue and new game wait on the game clock, which a scale
// left over from another scene would distort. `instance` has to be set before `Back` or
// `SelectBtton` can switch anything.
void MainMenuScript::on_create() {
    world().time().set_time_scale(1.0);
    instance = this;
    GlobalScripts::CurrLevelIndex = stored_mission();
}

// `NextLevel` is good for one opening: it is cleared after use, so the next start shows the main
// menu again. The banner is requested only on the main menu path, and skipped when there is no ad
// service.
void MainMenuScript::on_start() {
    if (!NextLevel) {
        show_levels(false);
        if (QuillonAds* ads = QuillonAds::Instance(world())) ads->ShowSmartBanner();
        return;
    }
    show_levels(true);
    NextLevel = false;
}

// One flag drives both panels in opposite directions, so a call never asks for both to be shown.
void MainMenuScript::show_levels(bool levels) {
    engine::show(MainMenuPanel, !levels);
    engine::show(LevelSelection, levels);
}

void MainMenuScript::show_buttons(bool on) {
    for (const auto* button : {&RateBtn, &Morebtn, &PrivacyBtn, &ExitBtn, &Playbtn}) engine::show(*button, on);
}

void MainMenuScript::report(std::string_view word, std::string_view where) {
    frontend::report(world(), word, where);
}

void MainMenuScript::OnPlayButtonClicked() {
    Prefs::set_int(keys::Selection, index);
    show_levels(true);
    frontend::click(world());
    report("Play ", kMainMenu);
}

void MainMenuScript::OnRateButtonClicked() {
    if (QuillonAds* ads = QuillonAds::Instance(world())) ads->RateUs();
    frontend::click(world());
    report("Rate ", kMainMenu);
}

void MainMenuScript::OnMoreButtonClicked() {
    if (QuillonAds* ads = QuillonAds::Instance(world())) ads->MoreApps();
    frontend::click(world());
    report("More ", kMainMenu);
}

void MainMenuScript::OnExit() {
    engine::show(ExitPanel, true);
    frontend::click(world());
    report("Exit ", kMainMenu);
}

void MainMenuScript::OnClickYes() {
    frontend::click(world());
    // Every stored write is already committed; the program ends once this frame is over.
    if (auto* io = world().find_service<engine::Io>()) io->request_quit();
    else engine::log::error(engine::log::str(kName, ": no platform to quit; the menu stays"));
    report("Exit_Yes", kMainMenu);
}

void MainMenuScript::OnClickNo() {
    frontend::click(world());
    engine::show(ExitPanel, false);
    report("Exit_No", kMainMenu);
}

void MainMenuScript::OnClickPrivacy() {
    frontend::click(world());
    engine::show(PrivacySubPanel, true);
    show_buttons(false);
}

void MainMenuScript::OnClickCross() {
    frontend::click(world());
    engine::show(PrivacySubPanel, false);
    show_buttons(true);
}

void MainMenuScript::OnBackToMain() {
    show_levels(false);
    frontend::click(world());
    report("Back", "Level_Selection");
}

// Goes through `instance` rather than `this`; when the handle yields no controller, nothing
// switches.
void MainMenuScript::Back() {
    if (MainMenuScript* menu = instance.get()) menu->show_levels(false);
}

// The setting is written before the controller is looked up, so it is stored even when no panel
// can switch.
void MainMenuScript::SelectBtton() {
    Prefs::set_int(keys::Selection, index);
    if (MainMenuScript* menu = instance.get()) menu->show_levels(true);
}

void MainMenuScript::Backtolevels() { report("Back", "Gun_Selection"); }

void MainMenuScript::OnOkay() {
    engine::show(MainMenuPanel, true);
    frontend::click(world());
}

void MainMenuScript::ChangePlayer() {
    engine::show(MainMenuPanel, false);
    frontend::click(world());
}

void MainMenuScript::ClickLeft() {}

void MainMenuScript::ClickRight() {}

// `CurrLevelIndex` is left as it stands, so the level is the one read in `on_create` unless
// something has changed it since.
void MainMenuScript::OnClickContinue() {
    engine::show(loading, true);
    schedule(kContinueDelay, [this] { LoadTheScene(); }, engine::Clock::game, "LoadTheScene");
    frontend::click(world());
}

// Both the store and `CurrLevelIndex` are reset: `on_create` copies the stored mission just once,
// so writing the store alone would leave the old level selected for the coming load.
void MainMenuScript::OnClickNewGame() {
    engine::show(loading, true);
    Prefs::set_int(keys::CurrentMission, 0);
    GlobalScripts::CurrLevelIndex = 0;
    frontend::click(world());
    schedule(kNewGameDelay, [this] { LoadTheScene(); }, engine::Clock::game, "LoadTheScene");
}

// Makes the same two writes as new game but loads nothing, so the player stays in the menu.
void MainMenuScript::OnReset() {
    Prefs::set_int(keys::CurrentMission, 0);
    GlobalScripts::CurrLevelIndex = 0;
    frontend::click(world());
}

void MainMenuScript::load_index(int build_index) {
    // A build index without a scene is refused with a line, and this scene stays.
    engine::load_scene(world(), build_index);
}

void MainMenuScript::LoadTheScene() { load_index(kGameplayBuildIndex); }

void MainMenuScript::startScene() { load_index(kGameplayBuildIndex); }

engine::Routine MainMenuScript::GamePlay_Scene() {
    co_await engine::seconds(kGamePlaySceneDelay);
    load_index(kGameplayBuildIndex);
}

void MainMenuScript::Wheel() { load_index(kWheelBuildIndex); }

void MainMenuScript::OnOK() {
    // Sound stays off through the load; the gameplay bootstrap lifts the pause.
    world().service<engine::Audio>().set_paused(true);
    engine::show(loading, true);
    engine::show(MainMenuPanel, false);
    engine::show(LevelSelection, false);
    frontend::click(world());
    start_routine(LoadScene());
}

// The bar counts frames, not load progress: starting empty, it shows about 50% after 250 frames,
// even if the load was ready after 30. A fast load therefore waits for the bar, and a slow one
// keeps a full bar on screen until it is ready.
engine::Routine MainMenuScript::LoadScene() {
    co_await engine::next_frame();
    const std::shared_ptr<engine::SceneLoadOperation> load = engine::load_scene_async(world(), kGameplayScene);
    // Nothing reports a failed load to the player: the loading screen stays up.
    if (!load) co_return;
    // Set before the polling starts; otherwise the scene could switch as soon as it had loaded,
    // cutting the bar short.
    load->set_allow_activation(false);
    // Without a bar object or its image, `fill` stays 1.0 below: the text reads 100% from the
    // first pass and load progress alone decides the activation.
    engine::UiImage* bar = loadingBar ? loadingBar->get<engine::UiImage>() : nullptr;
    while (!load->is_done()) {
        float fill = 1.0f;
        if (bar) {
            // The cap keeps the last step from overshooting: 0.999 plus 0.002 becomes 1.0, not
            // 1.001.
            bar->set_fill_amount(std::min(bar->fill_amount() + kLoadingStep, 1.0f));
            fill = bar->fill_amount();
        }
        if (engine::Text* text = loadingText.get()) text->set_text(percent_text(fill));
        if (load->progress() >= kLoadReady && fill >= 1.0f) load->set_allow_activation(true);
        co_await engine::next_frame();
    }
}

// Scenes refer to fields and operations by these strings, so changing one, even an odd spelling
// such as `SelectBtton`, cuts off the scenes that use it.
void MainMenuScript::declare(engine::Declaration<MainMenuScript>& type) {
    type.field("loadingText", &MainMenuScript::loadingText)
        .field("loadingBar", &MainMenuScript::loadingBar)
        .field("loading", &MainMenuScript::loading)
        .field("ExitPanel", &MainMenuScript::ExitPanel)
        .field("MainMenuPanel", &MainMenuScript::MainMenuPanel)
        .field("LevelSelection", &MainMenuScript::LevelSelection)
        .field("PrivacySubPanel", &MainMenuScript::PrivacySubPanel)
        .field("Playbtn", &MainMenuScript::Playbtn)
        .field("RateBtn", &MainMenuScript::RateBtn)
        .field("Morebtn", &MainMenuScript::Morebtn)
        .field("ExitBtn", &MainMenuScript::ExitBtn)
        .field("PrivacyBtn", &MainMenuScript::PrivacyBtn)
        .op("OnPlayButtonClicked", &MainMenuScript::OnPlayButtonClicked)
        .op("OnRateButtonClicked", &MainMenuScript::OnRateButtonClicked)
        .op("OnMoreButtonClicked", &MainMenuScript::OnMoreButtonClicked)
        .op("OnExit", &MainMenuScript::OnExit)
        .op("OnClickYes", &MainMenuScript::OnClickYes)
        .op("OnClickNo", &MainMenuScript::OnClickNo)
        .op("OnClickPrivacy", &MainMenuScript::OnClickPrivacy)
        .op("OnClickCross", &MainMenuScript::OnClickCross)
        .op("OnBackToMain", &MainMenuScript::OnBackToMain)
        .op("Back", &MainMenuScript::Back)
        .op("SelectBtton", &MainMenuScript::SelectBtton)
        .op("Backtolevels", &MainMenuScript::Backtolevels)
        .op("OnOkay", &MainMenuScript::OnOkay)
        .op("ChangePlayer", &MainMenuScript::ChangePlayer)
        .op("ClickLeft", &MainMenuScript::ClickLeft)
        .op("ClickRight", &MainMenuScript::ClickRight)
        .op("OnClickContinue", &MainMenuScript::OnClickContinue)
        .op("OnClickNewGame", &MainMenuScript::OnClickNewGame)
        .op("OnReset", &MainMenuScript::OnReset)
        .op("LoadTheScene", &MainMenuScript::LoadTheScene)
        .op("startScene", &MainMenuScript::startScene)
        .op("GamePlay_Scene", &MainMenuScript::GamePlay_Scene)
        .op("Wheel", &MainMenuScript::Wheel)
        .op("OnOK", &MainMenuScript::OnOK);
}

}  // namespace game
