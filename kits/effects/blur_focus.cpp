/*
 * Turns a depth into a blur radius by measuring how far it lies outside a sharp band centred on
 * the focus distance. `blur_radius` asks `focus_distance` again on each call, so the band follows
 * a moving target with nothing cached.
 */
#include "kits/effects/blur_focus.hpp"

#include <algorithm>
#include <cmath>

namespace effects {

float BlurFocus::focus_distance() const {
    if (const engine::SceneObject* target = FocusTarget.get())
        return engine::distance(transform().position(), target->transform().position());
    return std::isfinite(FocusDistance) ? std::max(FocusDistance, 0.0f) : 0.0f;
}

float BlurFocus::blur_radius(float depth) const {
    const float max_blur = std::isfinite(MaxBlur) ? std::max(MaxBlur, 0.0f) : 0.0f;
    if (!std::isfinite(depth)) return max_blur;
    const float range = std::isfinite(FocusRange) ? std::max(FocusRange, 0.0f) : 0.0f;
    // Half the range lies on each side: focus 10 and range 2 keep depths 9 to 11 sharp. Depth 16
    // is 5 outside, so falloff 10 and maximum 4 give 2 pixels.
    const float outside = std::abs(depth - focus_distance()) - range * 0.5f;
    if (outside <= 0.0f) return 0.0f;
    // No falloff: anything outside the sharp band is fully blurred.
    if (!(Falloff > 0.0f) || !std::isfinite(Falloff)) return max_blur;
    return max_blur * std::min(outside / Falloff, 1.0f);
}

void BlurFocus::declare(engine::Declaration<BlurFocus>& type) {
    type.field("FocusDistance", &BlurFocus::FocusDistance)
        .field("FocusTarget", &BlurFocus::FocusTarget)
        .field("FocusRange", &BlurFocus::FocusRange)
        .field("Falloff", &BlurFocus::Falloff)
        .field("MaxBlur", &BlurFocus::MaxBlur);
}

}  // namespace effects
