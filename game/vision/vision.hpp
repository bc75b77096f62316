#pragma once
/// Vision modes: the animals' side of the infrared vision and the thermal camera that follows
/// the scope. The level's side (countdown, button, cameras, fog) is `LevelsContoller`'s.

#include "game/vision/InfraredController.hpp"
#include "game/vision/ThermalCamView.hpp"

namespace game {

/// Registers "InfraredController" and "ThermalCamView" for scene files.
void register_vision_types();

}  // namespace game
