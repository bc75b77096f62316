#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/rect.hpp"

namespace engine {

/// The root of a screen-space interface: the widgets below it are laid out in its rectangle and
/// drawn over the cameras' view. Enabled means drawing: a canvas that does not draw takes no
/// taps either. Canvases draw in increasing `sort_order`.
///
/// The canvas scales its units to the screen: with a reference resolution, one unit is
/// `scale_factor()` pixels, the screen's size over the reference's blended by `height_weight`
/// and held within `min_scale` and `max_scale`. The canvas's rectangle is then the whole
/// screen in those units, so a wider screen gives a wider canvas, and widgets anchored to its
/// edges and corners follow them.
class Canvas : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<Canvas>& type);

    /// Higher draws later, on top, and is tapped first.
    int sort_order = 0;
    /// The screen size the layout was made for, in canvas units; (0, 0) lays out in pixels.
    Vec2 reference_resolution{0, 0};
    /// 0 scales with the screen's width, 1 with its height, between them a blend.
    float height_weight = 0.5f;
    /// Fewest screen pixels per canvas unit; 0 for no limit.
    float min_scale = 0.0f;
    /// Most screen pixels per canvas unit; 0 for no limit. Ignored when below `min_scale`.
    float max_scale = 0.0f;

    bool drawing() const { return enabled(); }
    void set_drawing(bool on) { set_enabled(on); }

    /// Screen pixels per canvas unit.
    float scale_factor() const;
    /// The whole screen in canvas units, from the bottom-left corner.
    Rect rect() const;
    /// The screen's safe area (clear of its notch and rounded corners) in canvas units, from
    /// the bottom-left corner. Margins that together exceed the screen shrink in proportion.
    Rect safe_rect() const;
};

}  // namespace engine
