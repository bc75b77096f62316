/*
 * Defines the process-wide game state and registers its reset with the other statics. The starting
 * values stand twice, at the definitions and in `reset`, and must be changed together, or play
 * after a reset would start from other values than play in a fresh process.
 */
#include "game/state/GlobalScripts.hpp"

#include "game/state/statics.hpp"

namespace game {

int32_t GlobalScripts::CurrLevelIndex = 0;
bool GlobalScripts::GameStarted = false;
bool GlobalScripts::timeOver = false;
GameState GlobalScripts::gameState = GameState::GameReady;
int32_t GlobalScripts::LevelNo = -1;
int32_t GlobalScripts::DimndCount = 0;
float GlobalScripts::damage_player = 0.0f;
bool GlobalScripts::HeadShot = false;
bool GlobalScripts::currIndex = false;
bool GlobalScripts::ShowMainMenuAdd = false;
int32_t GlobalScripts::mainmenu_checkbt = 0;

void GlobalScripts::reset() {
    CurrLevelIndex = 0;
    GameStarted = false;
    timeOver = false;
    gameState = GameState::GameReady;
    LevelNo = -1;
    DimndCount = 0;
    damage_player = 0.0f;
    HeadShot = false;
    currIndex = false;
    ShowMainMenuAdd = false;
    mainmenu_checkbt = 0;
}

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset(&GlobalScripts::reset);
}

}  // namespace game
