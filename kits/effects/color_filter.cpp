/*
 * Grades one colour at a time in a fixed order: brightness, contrast, saturation, then tint. The
 * settings are only read, and a non-finite one falls back to the value that changes nothing, which
 * is 1 for the factors and 0 for the intensity.
 */
#include "kits/effects/color_filter.hpp"

#include <cmath>

namespace effects {

namespace {

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

engine::Color ColorFilter::apply(engine::Color in) const {
    const float brightness = finite_or(Brightness, 1.0f);
    const float contrast = finite_or(Contrast, 1.0f);
    const float saturation = finite_or(Saturation, 1.0f);
    const float intensity = engine::clamp01(finite_or(Intensity, 0.0f));
    float c[3] = {in.r, in.g, in.b};
    // Contrast pivots on 0.5: 0.8 at brightness 1 and contrast 1.5 becomes 0.95. Results may leave
    // 0..1 here; clamping waits until after the tint.
    for (float& v : c) v = (v * brightness - 0.5f) * contrast + 0.5f;
    // Rec. 601 weights: the grey a viewer sees as equally bright.
    const float grey = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
    const float tint[3] = {FilterColor.r, FilterColor.g, FilterColor.b};
    for (int i = 0; i < 3; ++i) {
        const float graded = grey + (c[i] - grey) * saturation;
        // A graded 0.8 with tint 0.5 at intensity 0.5 lands halfway between 0.8 and 0.4, at 0.6.
        c[i] = engine::clamp01(engine::lerp(graded, graded * tint[i], intensity));
    }
    return {c[0], c[1], c[2], in.a};
}

void ColorFilter::declare(engine::Declaration<ColorFilter>& type) {
    type.field("FilterColor", &ColorFilter::FilterColor)
        .field("Intensity", &ColorFilter::Intensity)
        .field("Brightness", &ColorFilter::Brightness)
        .field("Contrast", &ColorFilter::Contrast)
        .field("Saturation", &ColorFilter::Saturation);
}

}  // namespace effects
