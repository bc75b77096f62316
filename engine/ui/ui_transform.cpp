/*
 * Works out widget rectangles from anchors, pivot and offset. rect_in_canvas asks layout_rect for
 * the parent's rectangle, which in turn asks the parent's transform, so each query climbs until it
 * meets the topmost canvas or runs out of parents; nothing is kept between queries. screen_rect
 * then scales the result to pixels.
 */
#include "engine/ui/ui_transform.hpp"

#include "engine/render/render.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

namespace {

Rect screen_rect_in_pixels(World& world) {
    const Vec2 size = screen_settings(world).size();
    return {0, 0, size.x, size.y};
}

// Climbs all the way and keeps the last canvas found, so nested canvases do not start a new
// coordinate space.
Canvas* topmost_canvas(const SceneObject& from) {
    Canvas* found = nullptr;
    for (const SceneObject* o = &from; o; o = o->parent())
        if (Canvas* c = o->get<Canvas>()) found = c;
    return found;
}

/// The rectangle children of `object` lay out in, in canvas units.
Rect layout_rect(const SceneObject& object, const Canvas* root) {
    // Tested before the transform, so the root canvas's own anchors and offset have no effect. An
    // object without a transform passes its parent's rectangle through.
    if (root && &root->object() == &object) return root->rect();
    if (const UiTransform* t = object.get<UiTransform>()) return t->rect_in_canvas();
    if (const SceneObject* parent = object.parent()) return layout_rect(*parent, root);
    return root ? root->rect() : screen_rect_in_pixels(object.world());
}

// In a 200 by 100 parent at 0, 0, anchors and pivot of 0.5, extra_size 100, 40 and offset 10, 0
// give an empty anchor region at 100, 50, a pivot at 110, 50 and a corner at 60, 30.
Rect place(Rect parent, const UiTransform& t) {
    const Vec2 lo = parent.min() + parent.size() * t.anchor_min;
    const Vec2 hi = parent.min() + parent.size() * t.anchor_max;
    const Vec2 size = (hi - lo) + t.extra_size;
    const Vec2 pivot_at = lo + (hi - lo) * t.pivot + t.offset;
    const Vec2 corner = pivot_at - size * t.pivot;
    return {corner.x, corner.y, size.x, size.y};
}

}  // namespace

void UiTransform::set_rect(Rect in_parent) {
    // With both anchors equal the region has no size, so extra_size is the whole size.
    anchor_min = anchor_max = {0, 0};
    pivot = {0, 0};
    offset = in_parent.min();
    extra_size = in_parent.size();
}

// The pivot can stay as it is: with no offset or extra size it cancels out.
void UiTransform::stretch() {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    offset = {0, 0};
    extra_size = {0, 0};
}

Canvas* UiTransform::root_canvas() const { return topmost_canvas(object()); }

Rect UiTransform::rect_in_canvas() const {
    const Canvas* root = root_canvas();
    if (root && &root->object() == &object()) return root->rect();
    // Without a canvas there is no safe area, and the parent's rectangle is used.
    if (in_safe_area && root) return place(root->safe_rect(), *this);
    const SceneObject* parent = object().parent();
    const Rect parent_rect = parent ? layout_rect(*parent, root)
                             : root ? root->rect()
                                    : screen_rect_in_pixels(object().world());
    return place(parent_rect, *this);
}

Rect UiTransform::screen_rect() const {
    const Rect r = rect_in_canvas();
    const Canvas* root = root_canvas();
    // Without a canvas the layout started from the screen's pixels, so no scaling is due.
    const float s = root ? root->scale_factor() : 1.0f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

void UiTransform::declare(Declaration<UiTransform>& type) {
    type.field("anchor_min", &UiTransform::anchor_min)
        .field("anchor_max", &UiTransform::anchor_max)
        .field("offset", &UiTransform::offset)
        .field("extra_size", &UiTransform::extra_size)
        .field("pivot", &UiTransform::pivot)
        .field("in_safe_area", &UiTransform::in_safe_area);
}

}  // namespace engine
