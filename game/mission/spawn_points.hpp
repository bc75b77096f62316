#pragma once
/// The spawn-point search and player placement that both level controllers use.

#include "engine/core/core.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace game {

/// Spawn points not yet taken (entries of `isallocated` that are 0).
int count_free_spawn_points(const std::vector<int32_t>& isallocated);

/// Takes a free spawn point and marks it 1: a uniform draw from all points, else the first free
/// one above the draw, else the first free one below it. Nothing (and no draw) when every point
/// is taken or there are none.
std::optional<std::size_t> take_free_spawn_point(std::vector<int32_t>& isallocated,
                                                 engine::Random& random);

/// Gives `player` the pose of entry `index` of `positions` and switches it on. A missing entry
/// skips the placement (with a diagnostic line naming `owner`); the player is switched on anyway.
void place_main_player(engine::SceneObject& player,
                       const std::vector<engine::Handle<engine::SceneObject>>& positions, int index,
                       std::string_view owner);

}  // namespace game
