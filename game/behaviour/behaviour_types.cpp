/*
 * Registers each behaviour component type with the engine under the string beside it, which
 * matches the type's own name; `Animal_Detection` is the exception in form, as its name leaves out
 * the `ThirdPersonCover` qualifier.
 */
#include "game/behaviour/behaviour.hpp"

namespace game {

void register_behaviour_types() {
    engine::register_type<ChangeAi>("ChangeAi");
    engine::register_type<CheckAIWorking>("CheckAIWorking");
    engine::register_type<PrisonDogcontroller>("PrisonDogcontroller");
    engine::register_type<ThirdPersonCover::Animal_Detection>("Animal_Detection");
    engine::register_type<Nav_Move>("Nav_Move");
    engine::register_type<Civilian_run_AI>("Civilian_run_AI");
    engine::register_type<Charactor_Run_AI>("Charactor_Run_AI");
    engine::register_type<Women_run>("Women_run");
    engine::register_type<triggerscript>("triggerscript");
}

}  // namespace game
