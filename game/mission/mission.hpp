#pragma once
/// The mission runtime: the gameplay bootstrap, the hunting level and mission controllers, the
/// objective tracker, the level clock and the slow-motion controller.

#include "game/mission/GamePlay_Script.hpp"
#include "game/mission/Game_Controller.hpp"
#include "game/mission/LevelsContoller.hpp"
#include "game/mission/MissionController.hpp"
#include "game/mission/ObjectiveHandler.hpp"
#include "game/mission/TimeManager.hpp"
#include "game/mission/Timer.hpp"
#include "game/mission/objective_records.hpp"
#include "game/mission/spawn_points.hpp"

namespace game {

/// Registers the mission components for scene files; their declarations name their per-level
/// arrays for the scene check.
void register_mission_types();

}  // namespace game
