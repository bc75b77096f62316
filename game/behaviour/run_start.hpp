#pragma once
#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "game/behaviour/missing_reference.hpp"

#include <string_view>

namespace game {

/// Starts `runner`'s character running to its goal, in this order: the animator's "Run" true,
/// the navigation agent of the character enabled, its `Nav_Move` enabled. A missing piece is
/// skipped with one diagnostic line (through `missing`); the others still happen.
void start_run(const engine::Component& runner, std::string_view type,
               std::string_view animator_field, engine::Animator* animator,
               MissingReferences& missing);

}  // namespace game
