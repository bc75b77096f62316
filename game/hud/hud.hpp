#pragma once
/// The in-game interface: objective panel and briefing, counters, coin pop-ups, pause, success
/// and failure panels, and the restart loading bar.

#include "game/hud/GamePlay_UI_Handler.hpp"
#include "game/hud/TypingText.hpp"

namespace game {

/// Registers the in-game interface components for scene files, with their per-level arrays
/// for the scene check.
void register_hud_types();

}  // namespace game
