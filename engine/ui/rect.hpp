#pragma once
#include "engine/math/math.hpp"

namespace engine {

/// An axis-aligned rectangle: its corner with the smallest coordinates, and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included, so taps on a shared border reach the widget on top.
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// Where text sits in its rectangle.
enum class TextAlignment {
    top_left, top_center, top_right,
    middle_left, middle_center, middle_right,
    bottom_left, bottom_center, bottom_right,
};

}  // namespace engine
