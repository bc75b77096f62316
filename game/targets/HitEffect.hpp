#pragma once
#include "engine/data/declare.hpp"

namespace game::ThirdPersonCover {

/// A designer-set impact effect: the template to copy and how long the copy lives. Nothing in
/// the game reads it yet; scenes carry it.
struct HitEffect {
    engine::TemplateRef Effect;
    /// Seconds; an edit below 0 is held at 0.
    float DestroyAfter = 5.0f;

    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(engine::RecordDeclaration<HitEffect>& record);
};

}  // namespace game::ThirdPersonCover
