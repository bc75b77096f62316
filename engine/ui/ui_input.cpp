/*
 * Finds which widget lies under a point and which control answers for it, then delivers taps,
 * clicks by name and held pointers. Taps and new pointers share one path: candidates lists the
 * widgets in drawing order, ui_object_at scans that list from the top, and handler_of climbs from
 * the hit to a control. PointerHolds keeps the result between frames and must be updated with the
 * full set of pointers that are down, since one missing from the set counts as lifted.
 */
#include "engine/ui/ui_input.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/visual.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/ui_transform.hpp"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct Candidate {
    SceneObject* object;
    int sort_order;
    std::size_t order;  // depth-first position in the hierarchy
};

// Disabled visuals and controls do not count, so an object with only those lets the tap through to
// what lies below.
bool takes_taps(const SceneObject& o) {
    for (const Visual* g : o.get_all<Visual>())
        if (g->is_active_and_enabled() && g->catches_taps) return true;
    for (const Control* s : o.get_all<Control>())
        if (s->is_active_and_enabled()) return true;
    return false;
}

/// Walks the active hierarchy in drawing order; `canvas` is the nearest drawing canvas above.
void collect(SceneObject& o, const Canvas* canvas, std::vector<Candidate>& out) {
    if (!o.active_in_hierarchy()) return;
    if (const Canvas* own = o.get<Canvas>()) {
        if (!own->enabled()) return;  // a canvas that does not draw takes no taps
        // A nested canvas replaces the outer one, so its own sort order applies to everything
        // below it.
        canvas = own;
    }
    if (canvas && o.get<UiTransform>() && takes_taps(o))
        out.push_back({&o, canvas->sort_order, out.size()});
    for (SceneObject* child : o.children()) collect(*child, canvas, out);
}

std::vector<Candidate> candidates(const Scene& scene) {
    std::vector<Candidate> out;
    for (SceneObject* root : scene.roots()) collect(*root, nullptr, out);
    // Sorted bottom to top. Objects 0, 1 and 2 with sort orders 0, 5 and 0 end up as 0, 2, 1, so a
    // scan from the back tries object 1 first.
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        return a.sort_order != b.sort_order ? a.sort_order < b.sort_order : a.order < b.order;
    });
    return out;
}

/// The control that handles taps on `o`: on it, or on an ancestor up to its canvas.
Control* handler_of(SceneObject& o) {
    for (SceneObject* at = &o; at; at = at->parent()) {
        for (Control* s : at->get_all<Control>())
            if (s->is_active_and_enabled()) return s;
        // Checked after the controls, so a control on the canvas object itself can still answer,
        // but nothing above it can.
        if (at->get<Canvas>()) break;
    }
    return nullptr;
}

// One disabled canvas anywhere above is enough for false, and so is having no canvas at all.
bool under_drawing_canvases(const SceneObject& o) {
    bool any = false;
    for (const SceneObject* at = &o; at; at = at->parent())
        if (const Canvas* c = at->get<Canvas>()) {
            if (!c->enabled()) return false;
            any = true;
        }
    return any;
}

}  // namespace

SceneObject* ui_object_at(const Scene& scene, Vec2 screen_point) {
    const auto list = candidates(scene);
    // The first hit ends the search even if no control handles it; that is how a plain visual
    // blocks what lies beneath. The transform is there because collect only lists objects that
    // have one.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->object->get<UiTransform>()->screen_rect().contains(screen_point)) return it->object;
    return nullptr;
}

bool ui_takes_input(const Control& control) {
    return control.accepts_input() && under_drawing_canvases(control.object());
}

bool InputReach::takes_input(const Control& control) {
    if (!control.accepts_input()) return false;
    const SceneObject& object = control.object();
    // Adding, removing or moving objects is what could change the canvases above, so the kept list
    // is reused only while this count stands still.
    const std::uint64_t layout = object.scene().layout_changes();
    // A control still found lives in the same scene, so an equal count means the same layout.
    if (control_.get() != &control || layout_ != layout) {
        control_ = Handle<Control>(const_cast<Control*>(&control));
        layout_ = layout;
        canvases_.clear();
        for (const SceneObject* at = &object; at; at = at->parent())
            if (Canvas* c = at->get<Canvas>()) canvases_.emplace_back(static_cast<Component*>(c));
    }
    // The enabled flags are read afresh, as switching a canvas off need not change the layout. A
    // canvas that has since gone also gives false.
    for (const Handle<Component>& c : canvases_)
        if (!c || !c->enabled()) return false;
    return !canvases_.empty();
}

Control* ui_tap(Scene& scene, Vec2 screen_point) {
    SceneObject* hit = ui_object_at(scene, screen_point);
    if (!hit) return nullptr;
    Control* s = handler_of(*hit);
    // A control that refuses input still ends the tap; it is not offered to a control further up
    // or to a widget below.
    if (!s || !s->accepts_input()) return nullptr;
    s->on_tap(screen_point);
    return s;
}

bool ui_press(Scene& scene, std::string_view object_name) {
    Button* target = nullptr;
    scene.for_each_object([&](SceneObject& o) {
        // Once a target is found the remaining objects are passed over. An object of the right
        // name whose button cannot be clicked does not stop the search.
        if (target || o.name() != object_name || !o.active_in_hierarchy()) return;
        Button* b = o.get<Button>();
        if (b && b->accepts_input() && under_drawing_canvases(o)) target = b;
    });
    if (!target) {
        log::warn(log::str("no button named \"", object_name, "\" can be pressed now"));
        return false;
    }
    return target->click();
}

namespace {

/// The button still takes input where it is, and `point` is still on it.
bool still_holds(const Button& b, Vec2 point) {
    if (!b.accepts_input() || !under_drawing_canvases(b.object())) return false;
    const UiTransform* place = b.object().get<UiTransform>();
    // A button without a rectangle cannot be slid off, so only its input state can end the hold.
    return !place || place->screen_rect().contains(point);
}

}  // namespace

void PointerHolds::update(Scene& scene, const PointerPoints& pointers) {
    // Let go first, so a finger lifted and another put down in one frame act in that order.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const auto now = pointers.find(it->first);
        Button* held = it->second.get();
        if (now == pointers.end()) {
            if (held) held->pointer_up(it->first);
            it = pointers_.erase(it);
            continue;
        }
        if (held && !still_holds(*held, now->second)) {
            // Emptied before pointer_up, so code that it sets off no longer sees this hold. The
            // entry itself stays, which keeps the loop below from treating the pointer as new and
            // pressing again.
            it->second = {};
            held->pointer_up(it->first);
        }
        ++it;
    }
    for (const auto& [id, point] : pointers) {
        if (pointers_.contains(id)) continue;
        Handle<Button> holds;
        if (SceneObject* hit = ui_object_at(scene, point)) {
            Control* control = handler_of(*hit);
            auto* button = dynamic_cast<Button*>(control);
            if (button && button->pointer_down(id)) holds = button;
        }
        // Stored even when nothing is held, so a pointer that went down elsewhere is known next
        // frame and cannot press a button by sliding onto it.
        pointers_.emplace(id, holds);
    }
}

// Entries are emptied, not erased: a finger still down must lift before it can hold a button
// again.
void PointerHolds::release_all() {
    for (auto& [id, held] : pointers_) {
        Button* button = held.get();
        held = {};
        if (button) button->pointer_up(id);
    }
}

Button* PointerHolds::held_by(int64_t pointer) const {
    const auto it = pointers_.find(pointer);
    return it == pointers_.end() ? nullptr : it->second.get();
}

}  // namespace engine
