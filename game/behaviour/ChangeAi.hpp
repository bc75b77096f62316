#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/nav/nav.hpp"
#include "game/behaviour/missing_reference.hpp"
#include "kits/wildlife/wildlife.hpp"

namespace game {

/// Turns a calm animal into an aggressive one: on the first frame the player is strictly within
/// `max_followdistance`, the calm animal is replaced on the spot by a copy of `AggrasiveModel`,
/// whose own behaviour then takes over. One-way.
class ChangeAi : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<ChangeAi>& type);

    /// The animal's agent and its animal behaviour, taken from its own object at start.
    engine::Handle<engine::NavAgent> navAgent;
    engine::Handle<wildlife::AnimalBehaviour> animalAI;
    /// The player, refreshed every frame.
    engine::Handle<engine::SceneObject> Target;
    /// Metres to the player when last measured.
    float distance = 0.0f;
    /// The aggressive version of this animal (a template).
    engine::TemplateRef AggrasiveModel;
    /// Metres; the player closer than this (strictly) makes the swap.
    float max_followdistance = 25.0f;

    /// Places a copy of `AggrasiveModel` at the animal's pose and destroys the calm animal.
    void InstiateAggrasiveAnimal();

    void on_start() override;
    void on_frame() override;

private:
    MissingReferences missing_;
};

}  // namespace game
