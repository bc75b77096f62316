#pragma once
#include "engine/core/core.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Remembers which of a component's references have been reported missing, so a step that
/// lacks one is skipped with one diagnostic line instead of one line every frame.
class MissingReferences {
public:
    /// True when `present`. Otherwise, the first time for `field`, writes
    /// `<type> on "<object>": no <field> (<why>); <skipped> is skipped`.
    bool check(bool present, const engine::Component& owner, std::string_view type,
               std::string_view field, std::string_view why, std::string_view skipped);

private:
    std::vector<std::string> reported_;
};

/// The active object tagged "Player", or null.
engine::SceneObject* find_player(const engine::Component& finder);

}  // namespace game
