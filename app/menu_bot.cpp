/*
 * Plays the game through its menus by clicking named controls, one decision per call. Each call
 * looks afresh at what exists or is visible: while the HUD instance exists the level bot plays or
 * a result panel is left, otherwise the scene's name and its visible panels choose the next
 * button. A level's result is recorded once in the level, then consumed when the main menu is
 * back, where it may end the run. Once an end is set, further calls do nothing.
 */
#include "app/menu_bot.hpp"

#include "engine/ui/ui.hpp"
#include "game/frontend/frontend.hpp"
#include "game/hud/hud.hpp"
#include "game/state/state.hpp"

namespace app {

namespace {

/// The object named `name` is active in the hierarchy.
bool visible(const engine::World& world, std::string_view name) {
    const engine::SceneObject* o = world.scene().find(name);
    return o && o->active_in_hierarchy();
}

std::string level_button(int level) { return "Level" + std::to_string(level) + "Button"; }

}  // namespace

MenuBot::MenuBot(engine::ProgrammaticInput& controls, uint64_t seed, int level, bool career,
                 std::function<void(const std::string&)> note)
    : controls_(controls), bot_(controls, seed), level_(level), career_(career), note_(std::move(note)) {}

// A press that comes less than kPressInterval of real time after the last one is dropped, not
// queued; a later call decides again from the screen as it then stands.
void MenuBot::press(engine::World& world, const std::string& name) {
    const double now = world.time().real_time();
    if (last_press_ >= 0.0 && now - last_press_ < kPressInterval) return;
    last_press_ = now;
    controls_.click(name);
    if (note_) note_("menu: press " + name);
}

// The first end reached stands; later ones are ignored.
void MenuBot::finish(MenuBotEnd end) {
    if (!end_) end_ = end;
}

void MenuBot::think(engine::World& world) {
    if (end_) return;
    if (game::GamePlay_UI_Handler::instance.get()) {
        in_level(world);
        return;
    }
    // No HUD means the level is gone, so the next result panel counts as a new result.
    result_seen_ = false;
    if (world.scene().name() == "Startup") {
        if (visible(world, "ConsentAcceptButton")) press(world, "ConsentAcceptButton");
        return;
    }
    if (world.scene().name() == "Wheel") {
        press(world, "WheelBackButton");
        return;
    }
    if (world.scene().name() == "MainMenu") in_front_end(world);
}

// The first visible panel in this order decides the press, so moving a check changes which one
// wins when several are visible.
void MenuBot::in_front_end(engine::World& world) {
    if (left_level_) {
        left_level_ = false;
        // A single level ends once the front end is back; a career ends with its last level.
        if (!career_) return finish(last_won_ ? MenuBotEnd::level_won : MenuBotEnd::level_lost);
        // level_ended has already moved level_ on, so winning the last level leaves it at
        // kLastLevel + 1.
        if (last_won_ && level_ > kLastLevel) return finish(MenuBotEnd::career_won);
        if (!last_won_ && attempts_ >= kCareerAttempts) return finish(MenuBotEnd::career_lost);
    }
    if (visible(world, "LoadingScreen")) return;
    if (visible(world, "ExitPanel")) return press(world, "ExitNoButton");
    if (visible(world, "GunSelectionPanel")) return in_gun_shop(world);
    if (visible(world, "LevelGrid")) {
        const engine::SceneObject* button = world.scene().find(level_button(level_));
        if (!button) {
            // The level is in the other environment's group.
            return press(world, "LevelGridBackButton");
        }
        const engine::SceneObject* lock = button->child(game::LevelSelection::kLockMarker);
        if (lock && lock->active_self()) {
            if (note_)
                note_(engine::log::str("menu: level ", level_, " is locked (stored Unlocked = ",
                                       game::Prefs::get_int(game::keys::Unlocked), ")"));
            return finish(MenuBotEnd::level_locked);
        }
        // Start is pressed only once the selection matches; until then the level's own button is
        // pressed, so another level left selected is not started.
        if (visible(world, "StartButton") && game::GlobalScripts::CurrLevelIndex == level_)
            return press(world, "StartButton");
        return press(world, level_button(level_));
    }
    if (visible(world, "EnvironmentChoice")) {
        // The environment whose group holds the level's button.
        const engine::SceneObject* button = world.scene().find(level_button(level_), true);
        const engine::SceneObject* group = button ? button->parent() : nullptr;
        // "ForestLevels" loses its six-letter ending and gives "ForestButton"; it is also the
        // fallback when no group is found.
        std::string environment = group ? group->name() : "ForestLevels";
        if (environment.ends_with("Levels")) environment.resize(environment.size() - 6);
        return press(world, environment + "Button");
    }
    if (visible(world, "MainMenuPanel")) return press(world, "PlayButton");
}

// Searches from rifle 5 down for one owned or affordable, so an affordable rifle 4 beats an owned
// rifle 2. An unowned rifle priced at 0 or less is passed over, and rifle 0 is the fallback.
int MenuBot::best_rifle() {
    const int32_t coins = game::Prefs::get_int(game::keys::Coins, 0);
    for (int gun = 5; gun >= 1; --gun) {
        const int32_t price = game::Guns_Selection::price_of(gun);
        if (game::Guns_Selection::owns(gun) || (price > 0 && coins >= price)) return gun;
    }
    return 0;
}

void MenuBot::in_gun_shop(engine::World& world) {
    if (!career_) {
        // A gun not owned shows no select button: rifle 0 always can be taken.
        if (visible(world, "SelectGunButton")) return press(world, "SelectGunButton");
        return press(world, "Gun0Button");
    }
    const int best = best_rifle();
    if (game::Guns_Selection::g_no != best) return press(world, "Gun" + std::to_string(best) + "Button");
    if (visible(world, "BuyGunButton")) {
        if (note_)
            note_(engine::log::str("menu: buy rifle ", best, " for ", game::Guns_Selection::price_of(best),
                                   " of ", game::Prefs::get_int(game::keys::Coins), " coins"));
        return press(world, "BuyGunButton");
    }
    press(world, "SelectGunButton");
}

void MenuBot::in_level(engine::World& world) {
    game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
    if (shown(hud->successPanel)) return leave_result(world, true, "SuccessNextButton");
    if (shown(hud->failedPanel)) return leave_result(world, false, "FailedHomeButton");
    bot_.think(world);
}

// The result is counted on the first call only; later calls wait until kResultBeat has passed
// before pressing.
void MenuBot::leave_result(engine::World& world, bool won, const std::string& button) {
    const double now = world.time().real_time();
    if (!result_seen_) {
        level_ended(won);
        result_seen_at_ = now;
    }
    if (now - result_seen_at_ >= kResultBeat) press(world, button);
}

void MenuBot::level_ended(bool won) {
    result_seen_ = true;
    left_level_ = true;
    last_won_ = won;
    if (won) {
        ++won_;
        ++level_;
        // Attempts count losses in a row on one level, so a win clears them.
        attempts_ = 0;
    } else {
        ++attempts_;
    }
}

}  // namespace app
