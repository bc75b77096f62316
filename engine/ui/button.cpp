/*
 * Turns taps and pointer presses into events, with the list of holding pointers as the whole press
 * state. The list growing from empty to one entry fires the press and shrinking back to empty
 * fires the release, so extra pointers in between are silent.
 */
#include "engine/ui/button.hpp"

#include <algorithm>

namespace engine {

bool Button::click() {
    if (!accepts_input()) return false;
    run_bindings(click_bindings, object());
    clicked.invoke();
    return true;
}

bool Button::held_by(int64_t pointer) const {
    return std::find(holders_.begin(), holders_.end(), pointer) != holders_.end();
}

bool Button::pointer_down(int64_t pointer) {
    if (!accepts_input()) return false;
    // A repeated down from one pointer must not add a second entry: pointer_up erases a single
    // one, and the button would stay held.
    if (held_by(pointer)) return true;
    holders_.push_back(pointer);
    if (holders_.size() > 1) return true;
    run_bindings(press_bindings, object());
    pressed.invoke();
    return true;
}

void Button::pointer_up(int64_t pointer) {
    const auto it = std::find(holders_.begin(), holders_.end(), pointer);
    if (it == holders_.end()) return;
    holders_.erase(it);
    if (!holders_.empty()) return;
    run_bindings(release_bindings, object());
    released.invoke();
}

void Button::release_all() {
    if (holders_.empty()) return;
    // Emptied first: a released call may disable the button, which lands here again.
    holders_.clear();
    run_bindings(release_bindings, object());
    released.invoke();
}

void Button::declare(Declaration<Button>& type) {
    type.inherit<Control>()
        .field("clicked", &Button::click_bindings)
        .field("pressed", &Button::press_bindings)
        .field("released", &Button::release_bindings)
        .op("click", &Button::click);
}

}  // namespace engine
