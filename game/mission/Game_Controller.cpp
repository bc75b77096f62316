/*
 * Sets up the level picked by CurrLevelIndex. Creation publishes the shared instance and unpauses
 * the sound; start picks a sky, switches the level root on and poses camera and player; after
 * that, each frame copies the camera marker's pose again while the camera object is active. The
 * steps of on_start do not depend on each other, so an empty list or unset handle skips just its
 * own step.
 */
#include "game/mission/Game_Controller.hpp"

#include "engine/audio/audio.hpp"
#include "game/mission/placement.hpp"
#include "game/state/state.hpp"

namespace game {

engine::Handle<Game_Controller> Game_Controller::instance;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] { Game_Controller::instance = {}; });
}

void Game_Controller::on_create() {
    instance = this;
    // The front end or a restart may have paused the sound.
    world().service<engine::Audio>().set_paused(false);
}

void Game_Controller::on_start() {
    const int level = GlobalScripts::CurrLevelIndex;
    if (Skyboxes.empty()) {
        engine::log::error("Game_Controller: Skyboxes is empty; the sky is left as it is");
    } else {
        // The result indexes Skyboxes directly, so this relies on range leaving out its upper
        // bound: 3 skies must give 0, 1 or 2.
        const int pick = random().range(0, static_cast<int>(Skyboxes.size()));
        world().service<engine::RenderSettings>().set_sky(Skyboxes[static_cast<std::size_t>(pick)].asset);
    }
    // level_entry gives a pointer to an array slot and the slot holds a handle, so both are tested
    // before use.
    if (auto* root = level_entry(all_Levels, level, "Game_Controller", "all_Levels"); root && *root)
        (*root)->set_active(true);
    if (auto* marker = level_entry(Camera_Positions, level, "Game_Controller", "Camera_Positions");
        marker && *marker && Started_Camera)
        copy_pose(*Started_Camera, **marker);
    if (auto* marker = level_entry(PlayerPositions, level, "Game_Controller", "PlayerPositions");
        marker && *marker && _player)
        copy_pose(*_player, **marker);
}

void Game_Controller::on_frame() {
    // Once the opening camera is switched off, its pose is no longer touched.
    if (!Started_Camera || !Started_Camera->active_in_hierarchy()) return;
    const int level = GlobalScripts::CurrLevelIndex;
    if (level < 0 || static_cast<std::size_t>(level) >= Camera_Positions.size()) {
        // Said once: the camera would otherwise repeat it every frame.
        if (!camera_gap_reported_)
            level_entry(Camera_Positions, level, "Game_Controller", "Camera_Positions");
        camera_gap_reported_ = true;
        return;
    }
    if (const auto& marker = Camera_Positions[static_cast<std::size_t>(level)]; marker)
        copy_pose(*Started_Camera, *marker);
}

void Game_Controller::declare(engine::Declaration<Game_Controller>& type) {
    type.field("_player", &Game_Controller::_player)
        .field("Started_Camera", &Game_Controller::Started_Camera)
        .field("PlayerPositions", &Game_Controller::PlayerPositions)
        .field("Camera_Positions", &Game_Controller::Camera_Positions)
        .field("all_Levels", &Game_Controller::all_Levels)
        .field("Skyboxes", &Game_Controller::Skyboxes);
    // Skyboxes is not declared as a level array, because its entry is picked at random and not by
    // level index.
    declare_level_array("Game_Controller", "PlayerPositions", &Game_Controller::PlayerPositions);
    declare_level_array("Game_Controller", "Camera_Positions", &Game_Controller::Camera_Positions);
    declare_level_array("Game_Controller", "all_Levels", &Game_Controller::all_Levels);
}

}  // namespace game
