#include "engine/ui/canvas.hpp"

#include "engine/render/render.hpp"

#include <cmath>

namespace engine {

float Canvas::scale_factor() const {
    const Vec2 ref = reference_resolution;
    if (!(ref.x > 0) || !(ref.y > 0) || !std::isfinite(ref.x) || !std::isfinite(ref.y)) return 1.0f;
    const Vec2 size = screen_settings(world()).size();
    // Blending in log space makes "match 0.5" treat a screen twice as wide and half as high as
    // the reference like the reference itself.
    const float by_width = std::log2(size.x / ref.x);
    const float by_height = std::log2(size.y / ref.y);
    return std::exp2(lerp(by_width, by_height, clamp01(height_weight)));
}

Rect Canvas::rect() const {
    const Vec2 size = screen_settings(world()).size() / scale_factor();
    return {0, 0, size.x, size.y};
}

}  // namespace engine
