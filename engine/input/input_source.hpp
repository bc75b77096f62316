#pragma once
#include "engine/input/key.hpp"
#include "engine/math/math.hpp"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The moment a source is read at: the world's frame (0 for its first step) and its real time
/// in seconds, this frame's time included.
struct InputClock {
    uint64_t frame = 0;
    double real_time = 0.0;
};

/// What the controls say for one frame. Held buttons and keys stay down until released;
/// presses are down for this frame only (a quick tap of a button within one frame).
struct InputFrame {
    std::map<std::string, float, std::less<>> axes;
    std::set<std::string, std::less<>> held_buttons;
    std::set<std::string, std::less<>> pressed_buttons;
    std::bitset<kKeyCount> held_keys;
    std::bitset<kKeyCount> pressed_keys;
    /// Taps in screen pixels from the bottom-left corner, in the order they came.
    std::vector<Vec2> taps;
    /// Interface buttons to click, by their object's name.
    std::vector<std::string> clicks;
    /// Pointers held down on the screen (the mouse's button, fingers), by id, where they are in
    /// screen pixels from the bottom-left corner; one that is no longer listed went up. They
    /// hold interface buttons down.
    std::map<int64_t, Vec2> pointers;
};

/// The virtual controls by name: the buttons and axes the touch controls and the desktop offer
/// and the game reads. A scripted input naming anything else has a typo.
struct VirtualControls {
    static constexpr std::array<std::string_view, 3> buttons = {"Jump", "Fire1", "Fire2"};
    static constexpr std::array<std::string_view, 5> axes = {"Horizontal", "Vertical", "Mouse X",
                                                             "Mouse Y", "Mouse ScrollWheel"};
    static bool is_button(std::string_view name);
    static bool is_axis(std::string_view name);
};

/// Where the controls come from: the desktop's devices, a test, or a scripted timeline.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Fills `out` (given empty) with the controls of the frame at `clock`.
    virtual void poll(const InputClock& clock, InputFrame& out) = 0;
};

/// Controls set from code: axes, holds and pointers stay until changed; presses, taps and
/// clicks are delivered with the next frame read, then forgotten.
class ProgrammaticInput : public InputSource {
public:
    /// Longest button or axis name accepted.
    static constexpr std::size_t kMaxName = 64;
    /// Axis values are kept within ±`kMaxAxis`; non-finite values are refused.
    static constexpr float kMaxAxis = 10000.0f;

    void set_axis(std::string_view name, float value);
    void hold(std::string_view button);
    void release(std::string_view button);
    void press(std::string_view button);
    /// Values that are not keys are ignored.
    void hold_key(Key key) {
        if (is_key(key)) state_.held_keys.set(std::size_t(key));
    }
    void release_key(Key key) {
        if (is_key(key)) state_.held_keys.reset(std::size_t(key));
    }
    void press_key(Key key) {
        if (is_key(key)) state_.pressed_keys.set(std::size_t(key));
    }
    void tap(Vec2 screen_point);
    void click(std::string_view object_name);
    /// Most pointers held at once; more are refused with a diagnostic line.
    static constexpr std::size_t kMaxPointers = 16;
    /// Puts pointer `id` down at `screen_point`, or moves it there; it stays down until
    /// released. Non-finite points are refused.
    void hold_pointer(int64_t id, Vec2 screen_point);
    void release_pointer(int64_t id) { state_.pointers.erase(id); }
    /// Lets go of everything: axes to 0, no holds, nothing pending.
    void reset() { state_ = {}; }

    void poll(const InputClock& clock, InputFrame& out) override;

private:
    InputFrame state_;
};

}  // namespace engine
