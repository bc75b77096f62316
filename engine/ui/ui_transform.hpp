#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/rect.hpp"

namespace engine {

class Canvas;

/// The rectangle of a widget, laid out in its parent's rectangle: the anchors pick a region of
/// the parent (0..1 on each axis, from its bottom-left corner), the size grows that region by
/// `extra_size`, and the pivot point (0..1 within the widget) sits `offset` away from
/// the matching point of the anchor region. Units are the canvas's units, y up.
///
/// A widget `in_safe_area` is laid out in its canvas's safe area instead of its parent's
/// rectangle: anchored to a corner of the safe area, a control keeps clear of the screen's notch
/// and rounded corners on every screen shape. Its children lay out in its own rectangle as usual.
///
/// The object's rotation and scale are drawn, but taps test the unrotated rectangle.
class UiTransform : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<UiTransform>& type);

    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 offset{0, 0};
    Vec2 extra_size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    bool in_safe_area = false;

    /// Places the widget at a fixed rectangle of its parent's rectangle (anchors at the parent's
    /// bottom-left corner, pivot at the widget's).
    void set_rect(Rect in_parent);
    /// Fills the parent's rectangle.
    void stretch();

    /// The widget's rectangle in canvas units, from the canvas's bottom-left corner.
    Rect rect_in_canvas() const;
    /// The widget's rectangle in screen pixels, from the screen's bottom-left corner.
    Rect screen_rect() const;
    /// The topmost canvas above this widget (or on its object), or null.
    Canvas* root_canvas() const;
};

}  // namespace engine
