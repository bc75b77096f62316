/*
 * Gathers device events between frames and hands them to the game as one frame of input. handle()
 * sorts each event either into state that lasts (held keys and buttons, pointers, the pressed
 * control) or into state that adds up until the next frame (presses, taps, look motion, wheel).
 * poll() copies the first kind out and empties the second, so each press or motion is reported in
 * one frame. Mouse and fingers share Fire1, the pressed control and the slider's drag point, which
 * is why releasing one pointer checks what the others still hold.
 */
#include "engine/platform/platform.hpp"

#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

#include <algorithm>

namespace engine {

namespace {

constexpr const char* kFire1 = "Fire1";
constexpr const char* kFire2 = "Fire2";
constexpr const char* kJump = "Jump";

/// The control that takes taps on `o`: on it or an ancestor up to its canvas (as tap routing
/// finds it).
Control* control_of(SceneObject& o) {
    for (SceneObject* at = &o; at; at = at->parent()) {
        for (Control* c : at->get_all<Control>())
            if (c->is_active_and_enabled()) return c;
        // Tested after the controls, so a control on the canvas object itself still counts.
        if (at->get<Canvas>()) break;
    }
    return nullptr;
}

bool named_on_path(const SceneObject& o, std::string_view name) {
    for (const SceneObject* at = &o; at; at = at->parent()) {
        if (at->name() == name) return true;
        if (at->get<Canvas>()) break;
    }
    return false;
}

// Two keys for one direction count once and opposite directions cancel: D and Right give 1, and
// adding A gives 1 - 1 = 0.
float axis_of(const std::bitset<kKeyCount>& held, Key plus_a, Key plus_b, Key minus_a, Key minus_b) {
    const auto on = [&](Key k) { return held.test(std::size_t(k)); };
    return float(on(plus_a) || on(plus_b)) - float(on(minus_a) || on(minus_b));
}

}  // namespace

DesktopControls::DesktopControls(World& world, ControlSettings settings)
    : world_(world), settings_(std::move(settings)) {}

// Flips y, which device events count from the top and the interface from the bottom: on a screen
// 720 high, 100 becomes 620.
Vec2 DesktopControls::to_screen(Vec2 p) const {
    return {p.x, float(screen_settings(world_).height()) - p.y};
}

Control* DesktopControls::pressed_control() const { return pressed_.get(); }

// A square in the bottom right corner, sized by the shorter side so it keeps its proportions in
// either orientation. At 1280 x 720 the side is 158.4 and the margin 43.2, so it starts at x =
// 1078.4, y = 43.2.
Rect DesktopControls::fire_zone() const {
    const Screen& s = screen_settings(world_);
    const float side = 0.22f * float(std::min(s.width(), s.height()));
    const float margin = 0.06f * float(std::min(s.width(), s.height()));
    return {float(s.width()) - margin - side, margin, side, side};
}

void DesktopControls::hold_button(const char* name, bool held) {
    if (held) {
        held_buttons_.insert(name);
        // Counted as pressed too, so a press and release inside one frame is still seen.
        pressed_buttons_.insert(name);
    } else {
        // Only the held state ends here; the press stays recorded until poll() hands it over.
        if (auto it = held_buttons_.find(std::string_view(name)); it != held_buttons_.end())
            held_buttons_.erase(it);
    }
}

// Any interface object under the point claims the press and records a tap, even when no control
// there accepts input; pressed_ is then left empty.
bool DesktopControls::starts_on_interface(Vec2 p) {
    SceneObject* hit = ui_object_at(world_.scene(), p);
    if (!hit) return false;
    taps_.push_back(p);
    Control* control = control_of(*hit);
    pressed_ = control && control->accepts_input() ? Handle<Control>(control) : Handle<Control>();
    if (dynamic_cast<Slider*>(control)) drag_point_ = p;
    return true;
}

bool DesktopControls::fire_button_at(Vec2 p) const {
    // When the scene has the named fire button, it alone fires, hit directly or through a child;
    // the corner zone is used only without it.
    if (world_.scene().find(settings_.fire_button)) {
        const SceneObject* hit = ui_object_at(world_.scene(), p);
        return hit && named_on_path(*hit, settings_.fire_button);
    }
    return fire_zone().contains(p);
}

void DesktopControls::press_at(Vec2 device_point) {
    const Vec2 p = to_screen(device_point);
    // While captured, the click fires without looking at the interface at all.
    if (captured_) {
        left_fires_ = true;
    } else if (starts_on_interface(p)) {
        pointers_[kMousePointer] = p;
        // left_fires_ stays unset, so releasing this press leaves Fire1 alone.
        return;
    } else if (settings_.capture_pointer) {
        // This click only takes the pointer; the next one fires.
        captured_ = true;
        return;
    } else {
        left_fires_ = true;
    }
    hold_button(kFire1, true);
}

void DesktopControls::release_pointer(MouseButton button) {
    if (button == MouseButton::right) {
        hold_button(kFire2, false);
        return;
    }
    if (button != MouseButton::left) return;
    pointers_.erase(kMousePointer);
    if (left_fires_) {
        left_fires_ = false;
        // A finger still on the fire button keeps Fire1 held after the mouse lets go; finger_up()
        // makes the same check the other way round.
        const bool finger_fires = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) {
            return f.role == Finger::Role::fire;
        });
        if (!finger_fires) hold_button(kFire1, false);
    }
    pressed_ = {};
    drag_point_.reset();
}

void DesktopControls::finger_down(const DeviceEvent& e) {
    touch_seen_ = true;
    const Vec2 p = to_screen(e.position);
    Finger f{e.finger, Finger::Role::look};
    // Asked before the interface, so a finger that fires adds no tap and presses no control.
    if (fire_button_at(p)) {
        f.role = Finger::Role::fire;
        hold_button(kFire1, true);
    } else if (starts_on_interface(p)) {
        f.role = Finger::Role::widget;
        pointers_[e.finger] = p;
    }
    // Keeps one entry per finger id, which finger_up() relies on when it removes only the first
    // match.
    std::erase_if(fingers_, [&](const Finger& other) { return other.id == e.finger; });
    fingers_.push_back(f);
}

void DesktopControls::finger_up(const DeviceEvent& e) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == e.finger; });
    if (it == fingers_.end()) return;
    // Copied because erasing invalidates the iterator; with the finger gone, the check below sees
    // only those still down.
    const Finger::Role role = it->role;
    fingers_.erase(it);
    pointers_.erase(e.finger);
    if (role == Finger::Role::widget) {
        pressed_ = {};
        drag_point_.reset();
    }
    if (role != Finger::Role::fire) return;
    const bool still_firing = left_fires_ || std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) {
        return f.role == Finger::Role::fire;
    });
    if (!still_firing) hold_button(kFire1, false);
}

// Lets go of whatever is held, since the matching release events may not arrive without focus.
// Presses, taps and motion already gathered still reach the next poll().
void DesktopControls::release_everything() {
    held_keys_.reset();
    held_buttons_.clear();
    fingers_.clear();
    pointers_.clear();
    left_fires_ = false;
    pressed_ = {};
    drag_point_.reset();
    captured_ = false;
}

void DesktopControls::handle(const DeviceEvent& e) {
    using K = DeviceEvent::Kind;
    switch (e.kind) {
    case K::key_down:
        if (!e.key) return;
        held_keys_.set(std::size_t(*e.key));
        pressed_keys_.set(std::size_t(*e.key));
        // The back key also hands the pointer back to the person.
        if (*e.key == Key::escape) captured_ = false;
        return;
    case K::key_up:
        if (e.key) held_keys_.reset(std::size_t(*e.key));
        return;
    case K::mouse_motion:
        // With a finger down the mouse leaves the drag point alone, so it cannot pull a slider
        // held by touch.
        if (drag_point_ && fingers_.empty()) drag_point_ = to_screen(e.position);
        if (auto it = pointers_.find(kMousePointer); it != pointers_.end()) it->second = to_screen(e.position);
        // When capture is in use, motion turns the view only while captured; otherwise it always
        // does. The y sign flips so that moving up is positive.
        if (captured_ || !settings_.capture_pointer)
            look_axes_ += Vec2{e.motion.x, -e.motion.y} * settings_.mouse_sensitivity;
        return;
    case K::mouse_down:
        if (e.button == MouseButton::left) press_at(e.position);
        else if (e.button == MouseButton::right) hold_button(kFire2, true);
        return;
    case K::mouse_up:
        release_pointer(e.button);
        return;
    case K::wheel:
        wheel_ += e.wheel * settings_.wheel_step;
        return;
    case K::finger_down:
        finger_down(e);
        return;
    case K::finger_motion:
        for (Finger& f : fingers_) {
            if (f.id != e.finger) continue;
            if (f.role == Finger::Role::look)
                look_axes_ += Vec2{e.motion.x, -e.motion.y} * settings_.touch_sensitivity;
            else if (f.role == Finger::Role::widget) {
                // Only a press on a slider sets the drag point, so a finger that began on another
                // control never starts a drag.
                if (drag_point_) drag_point_ = to_screen(e.position);
                pointers_[f.id] = to_screen(e.position);
            }
        }
        return;
    case K::finger_up:
        finger_up(e);
        return;
    case K::focus_lost:
        release_everything();
        return;
    case K::quit:
        quit_ = true;
        return;
    }
}

void DesktopControls::poll(const InputClock&, InputFrame& out) {
    out.axes["Mouse X"] = look_axes_.x;
    out.axes["Mouse Y"] = look_axes_.y;
    out.axes["Mouse ScrollWheel"] = wheel_;
    out.axes["Horizontal"] = axis_of(held_keys_, Key::d, Key::right, Key::a, Key::left);
    out.axes["Vertical"] = axis_of(held_keys_, Key::w, Key::up, Key::s, Key::down);
    look_axes_ = {0, 0};
    wheel_ = 0.0f;

    out.held_buttons = held_buttons_;
    out.pressed_buttons = std::move(pressed_buttons_);
    // A moved-from container has unspecified contents, so it is cleared explicitly before
    // gathering again.
    pressed_buttons_.clear();
    // Jump goes into the output after the sets are assigned, as assigning would overwrite it;
    // held_buttons_ itself never holds it.
    if (held_keys_.test(std::size_t(Key::space))) out.held_buttons.insert(kJump);
    if (pressed_keys_.test(std::size_t(Key::space))) out.pressed_buttons.insert(kJump);
    out.held_keys = held_keys_;
    out.pressed_keys = pressed_keys_;
    pressed_keys_.reset();

    out.taps = std::move(taps_);
    taps_.clear();
    out.pointers = pointers_;
    // A held slider follows the pointer; the press itself arrived as a tap.
    if (drag_point_) {
        // Asked again each frame, so a slider that stops accepting input in the middle of a drag
        // stops moving.
        if (auto* slider = dynamic_cast<Slider*>(pressed_.get()); slider && slider->accepts_input())
            slider->on_tap(*drag_point_);
    }
}

}  // namespace engine
