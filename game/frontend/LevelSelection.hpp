#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <cstdint>
#include <vector>

namespace game {

/// The level-selection panel: which levels are unlocked (the stored "Unlocked" is the highest
/// one), the environment choice, the chosen level written to `CurrLevelIndex`, the way on to
/// the gun shop and from there to the loading of the gameplay scene.
///
/// The grid is refreshed each time the panel becomes active, so a level unlocked in play shows
/// unlocked when the player comes back.
class LevelSelection : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<LevelSelection>& type);

    /// Children of a level button: its lock marker and its selection marker.
    static constexpr std::size_t kLockMarker = 1;
    static constexpr std::size_t kSelectionMarker = 4;

    /// The level buttons in level order (index = level index).
    std::vector<engine::Handle<engine::SceneObject>> Levels;
    /// The stored "Unlocked" as read when the panel last opened (repaired to 0 when negative).
    int32_t UnlockedLevels = 0;
    /// Leads on from the chosen level; hidden while a locked level is chosen and when the panel
    /// closes.
    engine::Handle<engine::Button> Start_button;
    /// The environment and level part of the panel (spelled so).
    engine::Handle<engine::SceneObject> EnvirponmentPanel;
    /// The gun shop panel, and the root of the gun models it shows.
    engine::Handle<engine::SceneObject> GunSelectionPanel;
    engine::Handle<engine::SceneObject> GunsModels;
    /// The back-to-main-menu button.
    engine::Handle<engine::SceneObject> BackMain;

    /// Level refresh: reads "Unlocked", repairs a value beyond the last level (or below 0) in
    /// the store, and shows each level's lock.
    void Start_();
    /// An environment was chosen (forest: false, snow: true); the buttons' own wiring shows its
    /// levels, nothing records the choice.
    void Environmen_Sel(bool Snow);
    /// Back from the level grid to the environment choice: the event only.
    void backtoLevel();
    /// Chooses level `index`, unlocked or not; the start button shows only for an unlocked one.
    void SelectLevel(int32_t index);
    void LevelSelected();
    /// Hides the environment part; shows the gun shop and its models.
    void Select_Env();
    /// Hides the gun shop and asks the front-end controller to load the gameplay scene.
    void Start_Game();
    /// Click only; `MainMenuScript::OnBackToMain` switches the panels.
    void Backtomain();

    void on_enable() override;
    void on_disable() override;

private:
    void show_marker(std::size_t level, std::size_t child, bool shown);
};

}  // namespace game
