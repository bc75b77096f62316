/*
 * Hands out spawn points from a flag vector, where 0 means free and 1 taken, and puts the player
 * at a chosen pose. The vector belongs to the caller and is the only record of what is taken.
 */
#include "game/mission/spawn_points.hpp"

#include "game/mission/placement.hpp"

#include <algorithm>

namespace game {

int count_free_spawn_points(const std::vector<int32_t>& isallocated) {
    return static_cast<int>(std::count(isallocated.begin(), isallocated.end(), 0));
}

std::optional<std::size_t> take_free_spawn_point(std::vector<int32_t>& isallocated,
                                                 engine::Random& random) {
    if (count_free_spawn_points(isallocated) == 0) return std::nullopt;
    const auto n = static_cast<int>(isallocated.size());
    // The draw is used as an index as it stands. With flags {0, 1, 1} a draw of 2 finds nothing
    // above, so the downward loop passes 1 and takes 0.
    const int r = random.range(0, n);
    std::optional<std::size_t> chosen;
    if (isallocated[r] == 0) chosen = r;
    for (int i = r + 1; !chosen && i < n; ++i)
        if (isallocated[i] == 0) chosen = i;
    for (int i = r - 1; !chosen && i >= 0; --i)
        if (isallocated[i] == 0) chosen = i;
    // The early return left at least one 0 and the two loops cover every other index, so `chosen`
    // is set here.
    isallocated[*chosen] = 1;
    return chosen;
}

void place_main_player(engine::SceneObject& player,
                       const std::vector<engine::Handle<engine::SceneObject>>& positions, int index,
                       std::string_view owner) {
    if (index >= 0 && static_cast<std::size_t>(index) < positions.size() && positions[index]) {
        copy_pose(player, *positions[index]);
    } else {
        engine::log::error(engine::log::str(owner, ": no player position ", index, " (",
                                            positions.size(),
                                            " positions); the player stays where it is"));
    }
    player.set_active(true);
}

}  // namespace game
