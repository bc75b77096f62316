/*
 * Checks fog settings as they are stored, then derives from them the fog share at a distance and
 * the colours of fog and horizon, which agree while the fog is on.
 */
#include "engine/render/render_settings.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderSettings::set_fog_density(float density) {
    fog_density_ = std::isfinite(density) && density > 0 ? density : 0.0f;
}

void RenderSettings::set_fog_range(float start, float end) {
    // The negated comparisons also refuse NaN; the old range then stays.
    if (!(start >= 0) || !(end > start) || !std::isfinite(end)) {
        log::warn(log::str("fog range ", start, " .. ", end, " refused"));
        return;
    }
    fog_start_ = start;
    fog_end_ = end;
}

Color RenderSettings::drawn_fog_color() const {
    return fog_color_from_sky_ && sky_ ? sky_horizon(sky_->color()) : fog_color_;
}

float RenderSettings::fog_amount(float distance) const {
    if (!fog_) return 0.0f;
    // The same curves as the drawing's fog, as the share of the surface's own colour kept.
    float keep = 1.0f;
    switch (fog_mode_) {
    // With the range 0 to 300, a distance of 75 keeps 0.75, so 0.25 is fog; past the end this goes
    // negative and is clamped below.
    case FogMode::linear: keep = (fog_end_ - distance) / std::max(fog_end_ - fog_start_, 1e-4f); break;
    case FogMode::exponential: keep = std::exp(-fog_density_ * distance); break;
    case FogMode::exponential_squared: keep = std::exp(-(fog_density_ * distance) * (fog_density_ * distance)); break;
    }
    return 1.0f - std::clamp(keep, 0.0f, 1.0f);
}

Color RenderSettings::horizon_color() const {
    if (fog_) return drawn_fog_color();
    return sky_ ? sky_horizon(sky_->color()) : fog_color_;
}

Color sky_horizon(Color zenith) {
    constexpr float kHaze = 0.45f;
    // Moves each channel 45% of the way to white: 0.2 becomes 0.56.
    return {zenith.r + (1.0f - zenith.r) * kHaze, zenith.g + (1.0f - zenith.g) * kHaze,
            zenith.b + (1.0f - zenith.b) * kHaze, 1.0f};
}

}  // namespace engine
