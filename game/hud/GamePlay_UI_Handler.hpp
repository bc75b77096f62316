#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The in-game interface of the gameplay scene (on the object tagged "GameController"): the
/// objective panel before play, the chosen rifle's model, the hunted-animal counter, the
/// pause, success, failure and loading panels with the time scales behind them, the coin
/// pop-ups of head and body shots, the unlocking of the next level, and the buttons that
/// pause, resume, restart, go on or go home. Other components end levels through `instance`.
///
/// A level ends once: the first result panel shown decides. After the failure panel a pending
/// completion shows nothing, unlocks nothing and reports nothing; after the success panel a
/// failure is ignored.
///
/// Per-level arrays are indexed by `CurrLevelIndex`, per-rifle arrays by `Guns_Selection.g_no`;
/// a missing entry skips its step with a diagnostic line.
class GamePlay_UI_Handler : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<GamePlay_UI_Handler>& type);

    /// Global time scale behind the pause and success panels, and behind the failure panel.
    static constexpr double kPanelTimeScale = 0.001;
    static constexpr double kFailedTimeScale = 0.0001;
    /// Game seconds from the level-ending kill to the success panel.
    static constexpr double kCompletionDelay = 3.0;
    /// Part of the loading bar filled per game second (full in 4 s).
    static constexpr float kLoadingFillRate = 0.25f;
    /// Game seconds from the full loading bar to the reload.
    static constexpr double kReloadDelay = 0.5;
    /// Game seconds the coin pop-ups stay up.
    static constexpr double kPopupTime = 2.5;
    static constexpr int32_t kHeadShotCoins = 100;
    static constexpr int32_t kBodyShotCoins = 50;
    /// Levels below this one go on to level selection from the success panel.
    static constexpr int kLevelsWithNext = 15;
    /// The level whose helicopter appears when play begins.
    static constexpr int kHelicopterLevel = 5;
    /// The front-end scene the home and next buttons load.
    static constexpr std::string_view kFrontEndScene = "MainMenu";

    /// The live HUD; set when the component is created.
    static engine::Handle<GamePlay_UI_Handler> instance;

    /// The objective panel shown before play, and its text label.
    engine::Handle<engine::SceneObject> ObjectivePanel;
    engine::Handle<engine::Text> ObjectiveInfo;
    /// Per level: the objective text.
    std::vector<std::string> LevelInfo;
    /// Shown before play, hidden when play begins.
    std::vector<engine::Handle<engine::SceneObject>> IntialObjects;
    /// Play controls. Entry 0 carries a canvas that starts drawing when play begins; entries 1
    /// and up are hidden before play and shown when it begins.
    std::vector<engine::Handle<engine::SceneObject>> controllerObjects;
    /// Shown when play begins on the helicopter level.
    engine::Handle<engine::SceneObject> HeliCopter;
    engine::Handle<engine::SceneObject> successPanel;
    engine::Handle<engine::SceneObject> failedPanel;
    engine::Handle<engine::SceneObject> pausedPanel;
    engine::Handle<engine::SceneObject> loadingPanel;
    /// Failure reason; callers write it right after failing the level.
    engine::Handle<engine::Text> failedText;
    /// The crosshair, hidden by `Lev_Fail_Text`.
    engine::Handle<engine::SceneObject> CrossHair_Image;
    /// True while the restart loading bar fills.
    bool loading = false;
    /// The loading bar's fill.
    engine::Handle<engine::UiImage> loadingimage;
    /// The hunted-animal counter, "kills/required".
    engine::Handle<engine::Text> HuntedAnimal;
    /// Per level: the kills shown as required.
    std::vector<int32_t> kills;
    /// Per rifle: its model, its bolt and its dummy model.
    std::vector<engine::Handle<engine::SceneObject>> GunsModel;
    std::vector<engine::Handle<engine::SceneObject>> GunsBolt;
    std::vector<engine::Handle<engine::SceneObject>> DummyGuns;
    /// The hit pop-up and the score pop-up, shown by the bullet's coin award.
    engine::Handle<engine::SceneObject> hitText;
    engine::Handle<engine::SceneObject> ScoreText;
    /// The zoom read-out; written by the rifle.
    engine::Handle<engine::Text> ZoomText;
    /// The damage flash; used by the enemy soldiers.
    engine::Handle<engine::SceneObject> BloodImage;

    /// Begins play: hides the objective panel and the initial objects, shows the controls,
    /// `GameStarted` true and `timeOver` false. It may come before the HUD starts; the start
    /// then leaves the initial objects and the controls as this left them.
    void OnObjectiveOk();
    /// Ends the level as a success: the clock stops at once, the success panel follows
    /// `kCompletionDelay` game seconds later.
    void Complete_level();
    /// Ends the level as a failure at once: the scene all but stops, the failure text is shown
    /// empty, the failure panel is shown. Ignored once a result panel has been shown.
    void Level_Failed();
    /// True once a result panel has been shown: the level is decided for good.
    bool level_ended() const { return result_ != Result::undecided; }
    /// Scheduled by `Complete_level`; runs `Level_Completed`.
    void Lev_Com_Wait();
    /// The success panel: unlocks the next level when this was the highest unlocked one.
    /// Ignored once a result panel has been shown.
    void Level_Completed();
    void OnTapPause();
    void OnTapResume();
    /// Back to the front end, opening on level selection below level `kLevelsWithNext`.
    void OnTapNext();
    /// Restart through the loading bar: the per-frame step fills it, then `Loading_off` reloads.
    void OnTapRestart();
    /// Restart at once, without the loading bar.
    void OnTapRestart_Success();
    /// Back to the front end's main menu.
    void OnTapHome();
    /// Pay 100 (head) or 50 (body) coins with the pop-ups, hidden `kPopupTime` later.
    void HeadShotScore();
    void BodyShotScore();
    /// Hides the two pop-ups `kPopupTime` game seconds later.
    void hitText_Off();
    /// Hides `hitText` and `ScoreText`.
    void text_off();
    /// Hides the crosshair if shown; shows the failure text empty.
    void Lev_Fail_Text();
    /// `Level_Failed`, then hides the failure text.
    void Lev_Fail_Wait();
    /// Waits `kReloadDelay` game seconds, empties the bar, lifts the audio pause, hides the
    /// loading panel and reloads the active scene by its name.
    engine::Routine Loading_off();

    void on_create() override;
    void on_start() override;
    /// Updates the counter and, while `loading`, fills the loading bar.
    void on_frame() override;

private:
    enum class Result { undecided, failed, succeeded };

    void show_chosen_rifle();
    void update_counter();
    void fill_loading_bar();
    void award(int32_t coins);
    /// True once the level is decided, with a line saying that `what` (the completion, the
    /// failure) is ignored.
    bool already_ended(std::string_view what) const;
    /// Sends "level_started_" + `word` + "_" + the level index.
    void report(std::string_view word);
    /// Loads the scene named `name` at the end of the frame.
    void load(std::string_view name);

    Result result_ = Result::undecided;
    /// `OnObjectiveOk` has run; the start then leaves the play controls as they are.
    bool play_begun_ = false;
    bool counter_warned_ = false;
};

}  // namespace game
