#pragma once
/// The animal behaviour package: wild animals that roam, flee and attack, and their health.

#include "kits/wildlife/animal_behaviour.hpp"

namespace wildlife {

/// Registers "AnimalBehaviour" for scene files, with its "ApplyDamage" operation.
void register_types();

}  // namespace wildlife
