#pragma once
#include "engine/core/core.hpp"
#include "engine/input/input_source.hpp"
#include "engine/ui/ui_input.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputRecorder;
class ScriptedInput;

/// The virtual controls of one world, read once per frame from its source in the input phase,
/// so every step of the frame sees the same controls. Named axes ("Mouse X", "Horizontal",
/// "Mouse ScrollWheel", ...) read 0 when the source says nothing of them; named buttons
/// ("Jump", "Fire1", "Fire2") and keys are held, pressed this frame or released this frame.
/// Taps and clicks of the frame go to the scene's interface right after the source is read,
/// and the pointers held down hold the interface's buttons (see `PointerHolds`).
class Input : public Subsystem {
public:
    /// Reads from `source`; a programmatic source when null.
    explicit Input(std::unique_ptr<InputSource> source = nullptr);
    ~Input() override;

    InputSource& source() { return *source_; }
    void set_source(std::unique_ptr<InputSource> source);
    /// The source when it is of that kind, else null.
    ProgrammaticInput* programmatic();
    ScriptedInput* scripted();

    float axis(std::string_view name) const;
    bool button(std::string_view name) const;
    /// Went down this frame.
    bool button_down(std::string_view name) const;
    /// Went up this frame.
    bool button_up(std::string_view name) const;
    /// Values that are not keys read as not held.
    bool key(Key k) const { return is_key(k) && held_keys_.test(std::size_t(k)); }
    bool key_down(Key k) const { return is_key(k) && down_keys_.test(std::size_t(k)); }
    bool key_up(Key k) const { return is_key(k) && up_keys_.test(std::size_t(k)); }
    /// This frame's taps, pixels from the bottom-left corner.
    const std::vector<Vec2>& taps() const { return frame_.taps; }

    /// When true (the default), taps, clicks and pointers reach the scene's interface widgets;
    /// while false, every held button is let go.
    bool deliver_to_interface = true;
    /// The buttons the source's pointers hold down.
    const PointerHolds& pointer_holds() const { return holds_; }

    /// Makes the virtual button `button` stand for the interface control on the object named
    /// `control`: while the scene has an object of that name whose control does not take input
    /// (hidden, disabled, not interactable, under a canvas that does not draw; see
    /// `ui_takes_input`), the button reads as up whatever the source says. So a mouse button, a
    /// key, a timeline or the bot acts only where the on-screen control it stands for is shown
    /// and usable. A scene without such an object leaves the button alone.
    void stand_in(std::string button, std::string control);
    /// The same for a key.
    void stand_in(Key key, std::string control);

    /// Starts writing down the controls of every frame from the next one read (see
    /// `InputRecorder`), whatever the source; a recording already going on goes on.
    InputRecorder& start_recording();
    /// The recording, or null when none was started.
    const InputRecorder* recorder() const { return recorder_.get(); }

    void read_input(World& world) override;

private:
    void update_buttons(const InputFrame& previous);
    void update_keys(const std::bitset<kKeyCount>& previously_held);
    void deliver(World& world);
    void hold_back_stand_ins(World& world);

    std::unique_ptr<InputSource> source_;
    std::unique_ptr<InputRecorder> recorder_;
    InputFrame frame_;
    std::set<std::string, std::less<>> held_, down_, up_;
    std::bitset<kKeyCount> held_keys_, down_keys_, up_keys_;
    PointerHolds holds_;

    struct StandIn {
        std::string button;  // empty for a key
        Key key = Key::escape;
        std::string control;
        Handle<SceneObject> found;  // the control's object, once found
        Handle<Control> found_control;  // its control, once found: a lookup costs a cast per component
        InputReach reach;  // the canvases above the control, kept while the layout holds
    };
    std::vector<StandIn> stand_ins_;
};

/// Adds every presentation subsystem (screen, render settings, overlay, audio, input) that the
/// world does not have yet, the input reading from `source` (programmatic when null). Call it
/// before the first step: button listeners run inside the input phase, and a subsystem first
/// made there would be added while the world walks its subsystems.
Input& install_presentation(World& world, std::unique_ptr<InputSource> source = nullptr);

}  // namespace engine
