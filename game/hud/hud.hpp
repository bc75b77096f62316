#pragma once
/// The in-game interface: objective panel and briefing, counters, pause, success and failure
/// panels.

#include "game/hud/GamePlay_UI_Handler.hpp"

namespace game {

/// Registers the in-game interface components for scene files.
void register_hud_types();

}  // namespace game
