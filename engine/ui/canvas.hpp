#pragma once
#include "engine/core/core.hpp"
#include "engine/ui/rect.hpp"

namespace engine {

/// The root of a screen-space interface: the widgets below it are laid out in its rectangle and
/// drawn over the cameras' view. Enabled means drawing: a canvas that does not draw takes no
/// taps either. Canvases draw in increasing `sort_order`.
class Canvas : public Component {
public:
    /// Higher draws later, on top, and is tapped first.
    int sort_order = 0;
    /// The screen size the layout was made for, in canvas units; (0, 0) lays out in pixels.
    Vec2 reference_resolution{0, 0};
    /// 0 scales with the screen's width, 1 with its height, between them a blend.
    float height_weight = 0.5f;

    bool drawing() const { return enabled(); }
    void set_drawing(bool on) { set_enabled(on); }

    /// Screen pixels per canvas unit.
    float scale_factor() const;
    /// The whole screen in canvas units, from the bottom-left corner.
    Rect rect() const;
};

}  // namespace engine
