/*
 * Watches the gap to the player each frame and, once it is small enough, calls
 * InstiateAggrasiveAnimal, which puts the new animal in place and removes this one. That method is
 * also bound for scenes and can run with no distance test, so it makes its own checks.
 */
#include "game/behaviour/ChangeAi.hpp"

namespace game {

namespace {
constexpr const char* kName = "ChangeAi";
}  // namespace

void ChangeAi::on_start() {
    navAgent = object().get<engine::NavAgent>();
    animalAI = object().get<wildlife::AnimalBehaviour>();
}

void ChangeAi::on_frame() {
    engine::SceneObject* player = find_player(*this);
    Target = player;
    if (!missing_.check(player, *this, kName, "Target", "no active object tagged \"Player\"",
                        "the swap"))
        return;
    distance = engine::distance(player->transform().position(), transform().position());
    // The limit itself is outside: at 25 exactly nothing happens, at 24.9 the swap goes ahead.
    if (distance >= max_followdistance) return;
    if (engine::NavAgent* agent = navAgent.get(); agent && !agent->enabled()) agent->set_enabled(true);
    InstiateAggrasiveAnimal();
}

void ChangeAi::InstiateAggrasiveAnimal() {
    // Destruction waits for the end of the frame; a second call in the same frame must not
    // place a second aggressive animal.
    if (object().is_destroyed()) return;
    // With no template set this returns before the destroy below, so the calm animal stays and
    // on_frame tries again next frame.
    const engine::SceneObject* aggressive = AggrasiveModel.get();
    if (!missing_.check(aggressive, *this, kName, "AggrasiveModel", "not set", "the swap")) return;
    world().instantiate(*aggressive, transform().position(), transform().rotation());
    world().destroy(object());
}

void ChangeAi::declare(engine::Declaration<ChangeAi>& type) {
    type.field("navAgent", &ChangeAi::navAgent)
        .field("animalAI", &ChangeAi::animalAI)
        .field("Target", &ChangeAi::Target)
        .field("distance", &ChangeAi::distance)
        .field("AggrasiveModel", &ChangeAi::AggrasiveModel)
        .field("max_followdistance", &ChangeAi::max_followdistance, engine::non_negative())
        .op("InstiateAggrasiveAnimal", &ChangeAi::InstiateAggrasiveAnimal);
}

}  // namespace game
