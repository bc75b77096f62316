/*
 * Turns a failed reference test into a false result and a single warning, and finds the player by
 * tag.
 */
#include "game/behaviour/missing_reference.hpp"

#include <algorithm>

namespace game {

bool MissingReferences::check(bool present, const engine::Component& owner, std::string_view type,
                              std::string_view field, std::string_view why,
                              std::string_view skipped) {
    if (present) return true;
    // The field name alone is the key: a second, different reason for the same field still returns
    // false but is not logged.
    if (std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return false;
    reported_.emplace_back(field);
    engine::log::warn(engine::log::str(type, " on \"", owner.object().name(), "\": no ", field, " (",
                                       why, "); ", skipped, " is skipped"));
    return false;
}

engine::SceneObject* find_player(const engine::Component& finder) {
    return finder.scene().find_with_tag("Player");
}

}  // namespace game
