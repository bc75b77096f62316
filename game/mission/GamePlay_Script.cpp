#include "game/mission/GamePlay_Script.hpp"

#include "game/mission/placement.hpp"
#include "game/state/state.hpp"

namespace game {

void GamePlay_Script::on_start() {
    auto* marker = level_entry(PlayerPositions, GlobalScripts::CurrLevelIndex, "GamePlay_Script",
                               "PlayerPositions");
    if (marker && *marker && _player) copy_pose(*_player, **marker);
}

}  // namespace game
