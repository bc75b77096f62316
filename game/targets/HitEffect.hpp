#pragma once
#include "engine/data/declaration.hpp"

namespace game::ThirdPersonCover {

/// A designer-set impact effect: the template to copy and how long the copy lives. Nothing in
/// the game reads it yet; scenes carry it.
struct HitEffect {
    engine::TemplateRef Effect;
    /// Seconds; an edit below 0 is held at 0.
    float DestroyAfter = 5.0f;
};

/// Registers the record "HitEffect" for scene files (part of `register_targets_types`).
void declare_hit_effect_record();

}  // namespace game::ThirdPersonCover
