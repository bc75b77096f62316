/*
 * Derives one scale from the screen size, the reference size and the limits, then divides pixel
 * measures by it to get the full and the safe rectangle. Both rectangles use the same scale, so
 * their coordinates can be compared directly. Nothing is cached, and each call reads the screen
 * settings again.
 */
#include "engine/ui/canvas.hpp"

#include "engine/render/render.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

bool usable_limit(float limit) { return limit > 0 && std::isfinite(limit); }

/// The two margins of one axis, shrunk in proportion when together they exceed `side`.
std::pair<float, float> fitted(int low, int high, float side) {
    const float total = float(low) + float(high);
    if (total <= side) return {float(low), float(high)};
    // With margins 30 and 90 on a side of 60, k is 0.5 and they become 15 and 45, leaving no space
    // instead of a negative size.
    const float k = side / total;
    return {float(low) * k, float(high) * k};
}

}  // namespace

float Canvas::scale_factor() const {
    const Vec2 ref = reference_resolution;
    // The negated comparisons also catch NaN. This return comes before the limits, so they have no
    // effect without a usable reference.
    if (!(ref.x > 0) || !(ref.y > 0) || !std::isfinite(ref.x) || !std::isfinite(ref.y)) return 1.0f;
    const Vec2 size = screen_settings(world()).size();
    // Blending in log space makes "match 0.5" treat a screen twice as wide and half as high as
    // the reference like the reference itself.
    const float by_width = std::log2(size.x / ref.x);
    const float by_height = std::log2(size.y / ref.y);
    // Twice as wide and half as high gives logs 1 and -1, which blend at 0.5 to 0 and so to scale
    // 1; averaging the plain ratios 2 and 0.5 would give 1.25.
    float scale = std::exp2(lerp(by_width, by_height, clamp01(height_weight)));
    const bool has_min = usable_limit(min_scale);
    if (usable_limit(max_scale) && (!has_min || max_scale >= min_scale)) scale = std::min(scale, max_scale);
    if (has_min) scale = std::max(scale, min_scale);
    return scale;
}

Rect Canvas::rect() const {
    const Vec2 size = screen_settings(world()).size() / scale_factor();
    return {0, 0, size.x, size.y};
}

Rect Canvas::safe_rect() const {
    const Screen& screen = screen_settings(world());
    const ScreenInsets& m = screen.safe_insets();
    const Vec2 size = screen.size();
    const auto [left, right] = fitted(m.left, m.right, size.x);
    const auto [bottom, top] = fitted(m.bottom, m.top, size.y);
    const float s = scale_factor();
    return {left / s, bottom / s, (size.x - left - right) / s, (size.y - bottom - top) / s};
}

void Canvas::declare(Declaration<Canvas>& type) {
    type.field("sort_order", &Canvas::sort_order)
        .field("reference_resolution", &Canvas::reference_resolution)
        .field("height_weight", &Canvas::height_weight)
        .field("min_scale", &Canvas::min_scale)
        .field("max_scale", &Canvas::max_scale);
}

}  // namespace engine
