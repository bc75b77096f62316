#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <cstdint>
#include <string_view>

namespace game {

/// The controller of the front-end scene "MainMenu": opens on the main menu (or on level
/// selection after the HUD's next-level action), answers the main menu's buttons (play, rate,
/// more games, exit with its confirmation, privacy, continue, new game, reset, wheel) and loads
/// the gameplay scene in the background behind the loading bar.
///
/// The device's back key does nothing in the front end. Put it on an object that stays active
/// while the panels switch: its routines end with its object.
class MainMenuScript : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<MainMenuScript>& type);

    /// Build index of the scene that continue and new game load, and of the reward wheel.
    static constexpr int kGameplayBuildIndex = 5;
    static constexpr int kWheelBuildIndex = 1;
    /// The scene `OnOK` loads in the background.
    static constexpr std::string_view kGameplayScene = "Game_Play";
    /// Game seconds from continue, and from new game, to the load.
    static constexpr double kContinueDelay = 10.0;
    static constexpr double kNewGameDelay = 15.0;
    /// Game seconds `GamePlay_Scene` waits.
    static constexpr double kGamePlaySceneDelay = 0.1;
    /// Part of the loading bar filled per frame: full after 500 frames, whatever the load.
    static constexpr float kLoadingStep = 0.002f;
    /// The progress at which a load held back waits for activation.
    static constexpr float kLoadReady = 0.9f;

    /// The controller of the loaded front-end scene; set when it is created.
    static engine::Handle<MainMenuScript> instance;
    /// When true as the front end starts, it opens on level selection and clears the flag.
    /// False at program start; set by the HUD's next-level action.
    static bool NextLevel;
    /// Stored under "Selection" by play; 0 at program start and never changed.
    static int32_t index;

    /// Shows the loading percentage as "<size=35>{0}%</size>".
    engine::Handle<engine::Text> loadingText;
    /// Carries the loading bar's fill image (0 to 1).
    engine::Handle<engine::SceneObject> loadingBar;
    /// The loading screen; may be absent.
    engine::Handle<engine::SceneObject> loading;
    engine::Handle<engine::SceneObject> ExitPanel;
    engine::Handle<engine::SceneObject> MainMenuPanel;
    /// The level-selection panel (it carries `game::LevelSelection`).
    engine::Handle<engine::SceneObject> LevelSelection;
    engine::Handle<engine::SceneObject> PrivacySubPanel;
    /// The five main menu buttons, hidden while the privacy panel is open.
    engine::Handle<engine::SceneObject> Playbtn;
    engine::Handle<engine::SceneObject> RateBtn;
    engine::Handle<engine::SceneObject> Morebtn;
    engine::Handle<engine::SceneObject> ExitBtn;
    engine::Handle<engine::SceneObject> PrivacyBtn;

    void OnPlayButtonClicked();
    void OnRateButtonClicked();
    void OnMoreButtonClicked();
    void OnExit();
    /// Asks the platform to end the program; the stored settings are already written.
    void OnClickYes();
    void OnClickNo();
    void OnClickPrivacy();
    void OnClickCross();
    void OnBackToMain();
    /// The panel switch of `OnBackToMain` on the registered controller; no click, no event.
    void Back();
    /// The panel switch of play on the registered controller; no click, no event.
    void SelectBtton();
    /// Back from the gun shop: the event only (the button's wiring switches the panels).
    void Backtolevels();
    void OnOkay();
    void ChangePlayer();
    /// The left and right selection buttons do nothing.
    void ClickLeft();
    void ClickRight();
    /// Loads build index 5 after `kContinueDelay` game seconds, the stored progress untouched.
    void OnClickContinue();
    /// Starts over at level 0 and loads build index 5 after `kNewGameDelay` game seconds.
    void OnClickNewGame();
    /// Starts over at level 0.
    void OnReset();
    /// Load build index 5 at once.
    void LoadTheScene();
    void startScene();
    /// Waits `kGamePlaySceneDelay` game seconds, then loads build index 5.
    engine::Routine GamePlay_Scene();
    /// Loads the reward wheel (build index 1) at once.
    void Wheel();
    /// Loads the gameplay scene in the background behind the loading bar; the level and the
    /// rifle travel in `CurrLevelIndex` and `Guns_Selection::g_no`.
    void OnOK();

    void on_create() override;
    void on_start() override;

private:
    /// Polls the background load once a frame; activation waits for the full bar.
    engine::Routine LoadScene();
    void show_levels(bool levels);
    void show_buttons(bool shown);
    void report(std::string_view word, std::string_view where);
    void load_index(int build_index);
};

}  // namespace game
