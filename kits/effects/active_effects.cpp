/*
 * Looks up both effects on a camera's object, leaving null for one that is absent, disabled or
 * inactive.
 */
#include "kits/effects/effects.hpp"

namespace effects {

ActiveEffects active_effects(const engine::SceneObject& camera_object) {
    ActiveEffects out;
    if (auto* f = camera_object.get<ColorFilter>(); f && f->is_active_and_enabled()) out.filter = f;
    if (auto* b = camera_object.get<BlurFocus>(); b && b->is_active_and_enabled()) out.blur = b;
    return out;
}

}  // namespace effects
