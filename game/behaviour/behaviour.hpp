#pragma once
/// Creature and civilian behaviour: the calm animal that turns aggressive, the check that
/// removes an animal without its behaviour, the guard dog, the civilians and fleeing targets
/// with their shared run to a goal, and the scripted trigger volumes named by what they do.

#include "game/behaviour/Animal_Detection.hpp"
#include "game/behaviour/ChangeAi.hpp"
#include "game/behaviour/Charactor_Run_AI.hpp"
#include "game/behaviour/CheckAIWorking.hpp"
#include "game/behaviour/Civilian_run_AI.hpp"
#include "game/behaviour/Nav_Move.hpp"
#include "game/behaviour/PrisonDogcontroller.hpp"
#include "game/behaviour/Women_run.hpp"
#include "game/behaviour/triggerscript.hpp"

namespace game {

/// Registers the behaviour components for scene files, with their scene-bound operations.
void register_behaviour_types();

}  // namespace game
