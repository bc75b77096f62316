#include "engine/data/declaration.hpp"
#include "game/behaviour/behaviour.hpp"

namespace game {

namespace {

void declare_animals() {
    engine::declare_type<ChangeAi>("ChangeAi")
        .field("navAgent", &ChangeAi::navAgent)
        .field("animalAI", &ChangeAi::animalAI)
        .field("Target", &ChangeAi::Target)
        .field("distance", &ChangeAi::distance)
        .field("AggrasiveModel", &ChangeAi::AggrasiveModel)
        .field("max_followdistance", &ChangeAi::max_followdistance)
        .op("InstiateAggrasiveAnimal", &ChangeAi::InstiateAggrasiveAnimal);

    engine::declare_type<CheckAIWorking>("CheckAIWorking");

    engine::declare_type<PrisonDogcontroller>("PrisonDogcontroller")
        .field("animator", &PrisonDogcontroller::animator)
        .field("navAgent", &PrisonDogcontroller::navAgent)
        .field("audio", &PrisonDogcontroller::audio)
        .field("Target", &PrisonDogcontroller::Target)
        .field("distance", &PrisonDogcontroller::distance)
        .field("dead", &PrisonDogcontroller::dead)
        .field("navstopdistance", &PrisonDogcontroller::navstopdistance)
        .field("canPunch", &PrisonDogcontroller::canPunch)
        .field("punch", &PrisonDogcontroller::punch)
        .field("punchRate", &PrisonDogcontroller::punchRate)
        .field("rate", &PrisonDogcontroller::rate)
        .field("YPrevAngle", &PrisonDogcontroller::YPrevAngle)
        .field("max_followdistance", &PrisonDogcontroller::max_followdistance)
        .field("enemycol", &PrisonDogcontroller::enemycol)
        .field("barksound", &PrisonDogcontroller::barksound)
        .field("attacksound", &PrisonDogcontroller::attacksound)
        .op("UpdateRotation", &PrisonDogcontroller::UpdateRotation)
        .op("re_oncollider", &PrisonDogcontroller::re_oncollider)
        .op("re_offcollider", &PrisonDogcontroller::re_offcollider);

    engine::declare_type<ThirdPersonCover::Animal_Detection>("Animal_Detection");
}

void declare_people() {
    engine::declare_type<Nav_Move>("Nav_Move").field("goal", &Nav_Move::goal);

    engine::declare_type<Civilian_run_AI>("Civilian_run_AI")
        .field("_charactor", &Civilian_run_AI::_charactor)
        .op("Running", &Civilian_run_AI::Running);

    engine::declare_type<Charactor_Run_AI>("Charactor_Run_AI")
        .field("_charactor", &Charactor_Run_AI::_charactor)
        .op("Walking", &Charactor_Run_AI::Walking);

    engine::declare_type<Women_run>("Women_run")
        .field("Enemy", &Women_run::Enemy)
        .op("Running", &Women_run::Running);
}

void declare_triggers() {
    engine::declare_type<triggerscript>("triggerscript")
        .field("bridgeAnimator", &triggerscript::bridgeAnimator)
        .field("downPlank", &triggerscript::downPlank)
        .field("upPlank", &triggerscript::upPlank)
        .field("Hitparticle", &triggerscript::Hitparticle)
        .field("Hitparticle1", &triggerscript::Hitparticle1)
        .field("checkpointClip", &triggerscript::checkpointClip)
        .field("coinAudio", &triggerscript::coinAudio)
        .field("fireOpeners", &triggerscript::fireOpeners)
        .op("bridgeRigidBody1", &triggerscript::bridgeRigidBody1);
}

}  // namespace

void register_behaviour_types() {
    declare_animals();
    declare_people();
    declare_triggers();
}

}  // namespace game
