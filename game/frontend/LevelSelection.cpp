/*
 * Runs the level screen from the stored `Unlocked` value: enabling the component reads it, opens
 * the levels up to it and marks the rest as locked. `SelectLevel` records the choice in
 * `GlobalScripts`, moves the selection marker and decides whether the start button shows.
 * `Select_Env` then swaps the level panel for the gun panel, and `Start_Game` hands over to the
 * `MainMenuScript` instance, which loads the level.
 */
#include "game/frontend/LevelSelection.hpp"

#include "game/frontend/MainMenuScript.hpp"
#include "game/frontend/menu_actions.hpp"
#include "game/state/state.hpp"

#include <string>

namespace game {

namespace {
constexpr std::string_view kName = "LevelSelection";
}  // namespace

// Reads the store on every enable, so progress made since the last visit shows.
void LevelSelection::on_enable() {
    engine::show(BackMain, true);
    Start_();
}

// Nothing in `on_enable` shows the start button again, so after a return it stays hidden until a
// level is picked.
void LevelSelection::on_disable() {
    if (engine::Button* start = Start_button.get()) start->object().set_active(false);
}

void LevelSelection::Start_() {
    // The highest open index, not a count: a value of 3 opens levels 0 to 3.
    UnlockedLevels = Prefs::get_int(keys::Unlocked, 0);
    // With 10 levels, a stored 12 is written back as 9 while the field keeps 12. An empty list is
    // left out of that correction, as it would store -1.
    const auto count = static_cast<int32_t>(Levels.size());
    if (UnlockedLevels < 0) {
        // A damaged store: level 0 is always open, and the store is mended like a value beyond
        // the last level.
        engine::log::warn(engine::log::str(kName, ": stored Unlocked ", UnlockedLevels,
                                           " is below 0; level 0 is open and 0 is stored"));
        UnlockedLevels = 0;
        Prefs::set_int(keys::Unlocked, 0);
    } else if (count > 0 && UnlockedLevels >= count) {
        // The read value stays: every level shows open either way.
        Prefs::set_int(keys::Unlocked, count - 1);
    }
    for (const auto& level : Levels) engine::show(level, true);
    for (std::size_t i = 0; i < Levels.size(); ++i) {
        // A locked level gets only its marker here; `SelectLevel` keeps the start button hidden
        // for it.
        if (static_cast<int64_t>(i) > UnlockedLevels) {
            show_marker(i, kLockMarker, true);
            continue;
        }
        show_marker(i, kLockMarker, false);
        if (engine::SceneObject* button = Levels[i].get())
            if (auto* b = button->get<engine::Button>()) b->set_interactable(true);
    }
}

// `level` is not range-checked, so callers must pass an index below `Levels.size()`. An empty
// handle or an absent child is skipped silently.
void LevelSelection::show_marker(std::size_t level, std::size_t child, bool shown) {
    engine::SceneObject* button = Levels[level].get();
    if (!button) return;
    if (engine::SceneObject* marker = button->child(child)) marker->set_active(shown);
}

// The argument is ignored, so both states of a toggle click and report alike.
void LevelSelection::Environmen_Sel(bool) {
    frontend::click(world());
    frontend::report(world(), "Select", "Environment_Sel");
}

void LevelSelection::backtoLevel() { frontend::report(world(), "Back", "Environment_Sel"); }

void LevelSelection::SelectLevel(int32_t index) {
    GlobalScripts::CurrLevelIndex = index;
    // With `UnlockedLevels` at 3, picking level 3 shows the button and picking level 4 hides it,
    // though `CurrLevelIndex` has already taken the new index.
    if (engine::Button* start = Start_button.get()) start->object().set_active(index <= UnlockedLevels);
    // Every selection marker is cleared before one is set, so no earlier choice stays marked; an
    // index outside the list leaves none.
    for (std::size_t i = 0; i < Levels.size(); ++i) show_marker(i, kSelectionMarker, false);
    if (index >= 0 && static_cast<std::size_t>(index) < Levels.size())
        show_marker(static_cast<std::size_t>(index), kSelectionMarker, true);
    frontend::click(world());
    frontend::report(world(), "Select_Level_No", std::to_string(index));
}

void LevelSelection::LevelSelected() { Select_Env(); }

void LevelSelection::Select_Env() {
    engine::show(EnvirponmentPanel, false);
    engine::show(GunSelectionPanel, true);
    engine::show(GunsModels, true);
    frontend::click(world());
}

void LevelSelection::Start_Game() {
    engine::show(GunSelectionPanel, false);
    // The instance handle can be empty; then no level is loaded and only the error tells of it.
    // The report goes out in both cases.
    if (MainMenuScript* menu = MainMenuScript::instance.get()) menu->OnOK();
    else engine::log::error(engine::log::str(kName, ": no front-end controller to load the level"));
    frontend::report(world(), "Play", "Gun_Selection");
}

void LevelSelection::Backtomain() { frontend::click(world()); }

void LevelSelection::declare(engine::Declaration<LevelSelection>& type) {
    type.field("Levels", &LevelSelection::Levels)
        .field("UnlockedLevels", &LevelSelection::UnlockedLevels)
        .field("Start_button", &LevelSelection::Start_button)
        .field("EnvirponmentPanel", &LevelSelection::EnvirponmentPanel)
        .field("GunSelectionPanel", &LevelSelection::GunSelectionPanel)
        .field("GunsModels", &LevelSelection::GunsModels)
        .field("BackMain", &LevelSelection::BackMain)
        .op("Start_", &LevelSelection::Start_)
        .op("Environmen_Sel", &LevelSelection::Environmen_Sel)
        .op("backtoLevel", &LevelSelection::backtoLevel)
        .op("SelectLevel", &LevelSelection::SelectLevel)
        .op("LevelSelected", &LevelSelection::LevelSelected)
        .op("Select_Env", &LevelSelection::Select_Env)
        .op("Start_Game", &LevelSelection::Start_Game)
        .op("Backtomain", &LevelSelection::Backtomain);
    // Uses the same type and field names as the declaration above, so a rename has to reach both.
    declare_level_array("LevelSelection", "Levels", &LevelSelection::Levels);
}

}  // namespace game
