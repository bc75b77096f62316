/*
 * Moves the player to the current level's marker once, when the scene starts.
 */
#include "game/mission/GamePlay_Script.hpp"

#include "game/mission/placement.hpp"
#include "game/state/state.hpp"

namespace game {

void GamePlay_Script::on_start() {
    auto* marker = level_entry(PlayerPositions, GlobalScripts::CurrLevelIndex, "GamePlay_Script",
                               "PlayerPositions");
    // An unset marker or player handle leaves the player at the pose it already has in the scene.
    if (marker && *marker && _player) copy_pose(*_player, **marker);
}

void GamePlay_Script::declare(engine::Declaration<GamePlay_Script>& type) {
    type.field("_player", &GamePlay_Script::_player)
        .field("PlayerPositions", &GamePlay_Script::PlayerPositions);
    declare_level_array("GamePlay_Script", "PlayerPositions", &GamePlay_Script::PlayerPositions);
}

}  // namespace game
