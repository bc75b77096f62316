/*
 * Keeps the controls set from code in one pending frame and hands out a copy of it on each poll.
 * The setters change that frame at once; a bad name or a non-finite value gets a warning and
 * leaves it as it was. Polling clears only the one-frame parts, so axes, holds and pointers carry
 * over to the next frame. The lookups of virtual controls search two short name arrays.
 */
#include "engine/input/input_source.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

bool VirtualControls::is_button(std::string_view name) {
    return std::find(buttons.begin(), buttons.end(), name) != buttons.end();
}

bool VirtualControls::is_axis(std::string_view name) {
    return std::find(axes.begin(), axes.end(), name) != axes.end();
}

namespace {
bool valid_name(std::string_view name, const char* what) {
    if (!name.empty() && name.size() <= ProgrammaticInput::kMaxName) return true;
    log::warn(log::str(what, " name of ", name.size(), " characters refused (1 to ",
                       ProgrammaticInput::kMaxName, ")"));
    return false;
}
}  // namespace

void ProgrammaticInput::set_axis(std::string_view name, float value) {
    if (!valid_name(name, "axis")) return;
    if (!std::isfinite(value)) {
        log::warn(log::str("axis \"", name, "\": value ", value, " refused"));
        return;
    }
    const float v = std::clamp(value, -kMaxAxis, kMaxAxis);
    // Zero is stored as absence, so the map lists only the axes that are off centre.
    if (v == 0.0f) state_.axes.erase(std::string(name));
    else state_.axes[std::string(name)] = v;
}

void ProgrammaticInput::hold(std::string_view button) {
    if (valid_name(button, "button")) state_.held_buttons.emplace(button);
}

void ProgrammaticInput::release(std::string_view button) {
    // A name that was never held is simply not found, so releasing needs no name check.
    if (auto it = state_.held_buttons.find(button); it != state_.held_buttons.end())
        state_.held_buttons.erase(it);
}

void ProgrammaticInput::press(std::string_view button) {
    if (valid_name(button, "button")) state_.pressed_buttons.emplace(button);
}

void ProgrammaticInput::tap(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        log::warn("a tap at a non-finite point was refused");
        return;
    }
    state_.taps.push_back(p);
}

void ProgrammaticInput::hold_pointer(int64_t id, Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        log::warn("a pointer at a non-finite point was refused");
        return;
    }
    // Only a new id counts against the limit: with 16 pointers down, those 16 can still move.
    if (!state_.pointers.contains(id) && state_.pointers.size() >= kMaxPointers) {
        log::warn(log::str("pointer ", id, " refused: ", kMaxPointers, " are down already"));
        return;
    }
    state_.pointers[id] = p;
}

void ProgrammaticInput::click(std::string_view object_name) {
    if (valid_name(object_name, "button object")) state_.clicks.emplace_back(object_name);
}

void ProgrammaticInput::poll(const InputClock&, InputFrame& out) {
    // Copied before the clearing below, which would otherwise drop the presses before they were
    // seen.
    out = state_;
    // Presses, taps and clicks are for one frame only.
    state_.pressed_buttons.clear();
    state_.pressed_keys.reset();
    state_.taps.clear();
    state_.clicks.clear();
}

}  // namespace engine
