/*
 * Reads one world's controls once per frame and finds what is held, went down and went up by
 * comparing with the frame before. Each read polls the source, records the raw frame, holds back
 * buttons and keys whose on-screen control is not usable, derives the changes and then passes
 * taps, clicks and pointers to the interface. The queries look only at what that read left behind.
 */
#include "engine/input/input_system.hpp"

#include "engine/input/input_recorder.hpp"
#include "engine/input/input_timeline.hpp"
#include "engine/audio/audio.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

namespace engine {

Input::Input(std::unique_ptr<InputSource> source)
    : source_(source ? std::move(source) : std::make_unique<ProgrammaticInput>()) {}

Input::~Input() = default;

InputRecorder& Input::start_recording() {
    if (!recorder_) recorder_ = std::make_unique<InputRecorder>();
    return *recorder_;
}

void Input::set_source(std::unique_ptr<InputSource> source) {
    source_ = source ? std::move(source) : std::make_unique<ProgrammaticInput>();
}

ProgrammaticInput* Input::programmatic() { return dynamic_cast<ProgrammaticInput*>(source_.get()); }
ScriptedInput* Input::scripted() { return dynamic_cast<ScriptedInput*>(source_.get()); }

float Input::axis(std::string_view name) const {
    auto it = frame_.axes.find(name);
    return it == frame_.axes.end() ? 0.0f : it->second;
}

bool Input::button(std::string_view name) const { return held_.contains(name); }
bool Input::button_down(std::string_view name) const { return down_.contains(name); }
bool Input::button_up(std::string_view name) const { return up_.contains(name); }

void Input::update_buttons(const InputFrame& previous) {
    // A press counts as held for its frame, so it reads as down now and up in the next frame.
    auto previously_held = previous.held_buttons;
    previously_held.insert(previous.pressed_buttons.begin(), previous.pressed_buttons.end());
    held_ = frame_.held_buttons;
    held_.insert(frame_.pressed_buttons.begin(), frame_.pressed_buttons.end());
    // Starting from the presses makes a button that was already held read as down again when it is
    // pressed anew.
    down_ = frame_.pressed_buttons;
    up_.clear();
    for (const auto& b : held_)
        if (!previously_held.contains(b)) down_.insert(b);
    for (const auto& b : previously_held)
        if (!held_.contains(b)) up_.insert(b);
}

void Input::update_keys(const std::bitset<kKeyCount>& previously_held) {
    held_keys_ = frame_.held_keys | frame_.pressed_keys;
    // For example, keys held before 0011, held now 0110 and pressed 0010 give down 0110 and up
    // 0001.
    down_keys_ = (held_keys_ & ~previously_held) | frame_.pressed_keys;
    up_keys_ = previously_held & ~held_keys_;
}

void Input::deliver(World& world) {
    for (Vec2 p : frame_.taps) ui_tap(world.scene(), p);
    for (const auto& name : frame_.clicks) ui_press(world.scene(), name);
    holds_.update(world.scene(), frame_.pointers);
}

void Input::stand_in(std::string button, std::string control) {
    // The key is only a filler here: it is looked at only when the button name is empty.
    stand_ins_.push_back({.button = std::move(button), .key = Key::escape, .control = std::move(control),
                          .found = {}, .found_control = {}, .reach = {}});
}

void Input::stand_in(Key key, std::string control) {
    stand_ins_.push_back({.button = {}, .key = key, .control = std::move(control), .found = {},
                          .found_control = {}, .reach = {}});
}

void Input::hold_back_stand_ins(World& world) {
    for (StandIn& s : stand_ins_) {
        // Found once per scene: the handle reads empty once the scene that held it is gone.
        if (!s.found) s.found = world.scene().find(s.control, true);
        const SceneObject* object = s.found.get();
        if (!object) continue;
        const Control* control = s.found_control.get();
        // Looked up again when the control is gone, destroyed, or on another object than the one
        // found now.
        if (!control || control->is_destroyed() || &control->object() != object) {
            s.found_control = object->get<Control>();
            control = s.found_control.get();
        }
        // An object without a Control falls through too, so its button or key is held back.
        if (control && s.reach.takes_input(*control)) continue;
        if (s.button.empty()) {
            frame_.held_keys.reset(std::size_t(s.key));
            frame_.pressed_keys.reset(std::size_t(s.key));
        } else {
            // Both must go, since either one counts as held. A button whose control becomes
            // unusable while it is held thus reads as up in that frame.
            frame_.held_buttons.erase(s.button);
            frame_.pressed_buttons.erase(s.button);
        }
    }
}

void Input::read_input(World& world) {
    InputFrame previous = std::move(frame_);
    // This already joins last frame's held and pressed keys; for buttons, update_buttons joins
    // them again from the previous frame.
    const std::bitset<kKeyCount> previous_keys = held_keys_;
    // A moved-from frame has no promised content, and sources are to be given an empty one.
    frame_ = {};
    const uint64_t count = world.time().frame_count();
    // A count of 1 gives frame 0; a count of 0 also gives 0 instead of wrapping round to the
    // largest value.
    const InputClock clock{count > 0 ? count - 1 : 0, world.time().real_time()};
    source_->poll(clock, frame_);
    // What the source said, before the stand-ins hold it back: a replay goes through them too.
    if (recorder_) recorder_->observe(clock, frame_);
    hold_back_stand_ins(world);
    update_buttons(previous);
    update_keys(previous_keys);
    if (deliver_to_interface) deliver(world);
    else holds_.release_all();
}

namespace {

template <class S>
S& add_if_missing(World& world) {
    if (S* s = world.find_service<S>()) return *s;
    return world.add_subsystem<S>();
}

}  // namespace

Input& install_presentation(World& world, std::unique_ptr<InputSource> source) {
    add_if_missing<Screen>(world);
    add_if_missing<RenderSettings>(world);
    add_if_missing<Overlay>(world);
    add_if_missing<Audio>(world);
    Input& in = add_if_missing<Input>(world);
    // A null source leaves an Input that was already there with the source it has.
    if (source) in.set_source(std::move(source));
    return in;
}

}  // namespace engine
