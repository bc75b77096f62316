#pragma once
#include <cstdint>

namespace game {

enum class GameState { GameReady = 0, GamePlaying = 1 };

/// The shared game state: process-wide values that every scene reads and that survive scene
/// loads. Never instantiated; read and written directly by the components that own each value.
class GlobalScripts {
public:
    GlobalScripts() = delete;

    /// Zero-based index of the level being played (set by the front end).
    static int32_t CurrLevelIndex;
    /// The level clock may run.
    static bool GameStarted;
    /// The level has ended (completed or timed out); the clock stops and cannot fail it again.
    static bool timeOver;

    /// The level is being played: begun (`GameStarted`) and not yet ended (`timeOver`). Only
    /// then may the rifle and the shot put the game back to normal speed or slow it down, so
    /// the near-freeze before play, the pause, the result panels and the slow motion after the
    /// level-ending kill hold for as long as they are shown.
    static bool level_in_play() { return GameStarted && !timeOver; }

    // Kept with their initial values; nothing in the game reads or changes them.
    static GameState gameState;
    static int32_t LevelNo;
    static int32_t DimndCount;
    static float damage_player;
    static bool HeadShot;
    static bool currIndex;
    static bool ShowMainMenuAdd;
    static int32_t mainmenu_checkbt;

    /// Back to the values of a fresh process (for `reset_statics`).
    static void reset();
};

}  // namespace game
