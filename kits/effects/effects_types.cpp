#include "engine/data/declaration.hpp"
#include "kits/effects/effects.hpp"

namespace effects {

ActiveEffects active_effects(const engine::SceneObject& camera_object) {
    ActiveEffects out;
    if (auto* f = camera_object.get<ColorFilter>(); f && f->is_active_and_enabled()) out.filter = f;
    if (auto* b = camera_object.get<BlurFocus>(); b && b->is_active_and_enabled()) out.blur = b;
    return out;
}

void register_types() {
    engine::declare_type<ColorFilter>("ColorFilter")
        .field("FilterColor", &ColorFilter::FilterColor)
        .field("Intensity", &ColorFilter::Intensity)
        .field("Brightness", &ColorFilter::Brightness)
        .field("Contrast", &ColorFilter::Contrast)
        .field("Saturation", &ColorFilter::Saturation);
    engine::declare_type<BlurFocus>("BlurFocus")
        .field("FocusDistance", &BlurFocus::FocusDistance)
        .field("FocusTarget", &BlurFocus::FocusTarget)
        .field("FocusRange", &BlurFocus::FocusRange)
        .field("Falloff", &BlurFocus::Falloff)
        .field("MaxBlur", &BlurFocus::MaxBlur);
}

}  // namespace effects
