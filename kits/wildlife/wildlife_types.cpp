#include "engine/data/declaration.hpp"
#include "kits/wildlife/wildlife.hpp"

namespace wildlife {

void register_types() {
    engine::declare_type<AnimalBehaviour>("AnimalBehaviour")
        .field("StartingHealth", &AnimalBehaviour::StartingHealth)
        .field("CurrentHealth", &AnimalBehaviour::CurrentHealth)
        .field("RoamRadius", &AnimalBehaviour::RoamRadius)
        .field("RoamSpeed", &AnimalBehaviour::RoamSpeed)
        .field("RoamPause", &AnimalBehaviour::RoamPause)
        .field("RunSpeed", &AnimalBehaviour::RunSpeed)
        .field("FleeDistance", &AnimalBehaviour::FleeDistance)
        .field("FleeLength", &AnimalBehaviour::FleeLength)
        .field("ChaseDistance", &AnimalBehaviour::ChaseDistance)
        .field("AttackRange", &AnimalBehaviour::AttackRange)
        .field("AttackDamage", &AnimalBehaviour::AttackDamage)
        .field("AttackInterval", &AnimalBehaviour::AttackInterval)
        .field("TurnSpeed", &AnimalBehaviour::TurnSpeed)
        .field("PlayerTag", &AnimalBehaviour::PlayerTag)
        .field("SpeedParameter", &AnimalBehaviour::SpeedParameter)
        .field("AttackTrigger", &AnimalBehaviour::AttackTrigger)
        .field("DeadParameter", &AnimalBehaviour::DeadParameter)
        .op("ApplyDamage", &AnimalBehaviour::ApplyDamage);
}

}  // namespace wildlife
