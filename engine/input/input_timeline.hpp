#pragma once
#include "engine/core/outcome.hpp"
#include "engine/input/input_source.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One moment of a scripted input: at a frame, or at a real time, set axes, hold and release
/// buttons and keys, press buttons and keys for that frame, tap screen points, click
/// interface buttons by their object's name, and put named pointers down on the screen (or
/// move them) and lift them.
struct TimelineEntry {
    std::optional<uint64_t> frame;
    std::optional<double> time;  ///< real seconds
    std::vector<std::pair<std::string, float>> axes;
    std::vector<std::string> hold, release, press;
    std::vector<Key> hold_keys, release_keys, press_keys;
    std::vector<Vec2> taps;
    std::vector<std::string> clicks;
    /// Pointers by name, held down at points in screen pixels from the bottom-left corner.
    std::vector<std::pair<std::string, Vec2>> hold_pointers;
    std::vector<std::string> release_pointers;
};

struct InputTimeline {
    std::vector<TimelineEntry> entries;
};

/// Limits of a timeline file; beyond them it is refused.
struct TimelineLimits {
    /// A recorded run of an hour at 60 frames a second, its aim moving every frame, fits.
    static constexpr std::size_t max_bytes = 16 * 1024 * 1024;
    static constexpr std::size_t max_entries = 250000;
    static constexpr std::size_t max_list = 256;      ///< names, keys, taps or axes in one entry
    static constexpr std::size_t max_name = 64;
    static constexpr uint64_t max_frame = 1000000000;
    static constexpr double max_time = 10000000.0;    ///< seconds
    static constexpr double max_coordinate = 100000.0;  ///< pixels
    static constexpr double max_axis = 10000.0;
    static constexpr int max_depth = 8;                ///< nesting of JSON arrays and objects
    /// Distinct pointer names in one timeline: the most pointers the controls hold at once.
    static constexpr std::size_t max_pointers = ProgrammaticInput::kMaxPointers;
};


/// Reads a timeline from JSON text:
///
///     { "entries": [
///         { "frame": 10, "axes": { "Mouse X": 0.5, "Horizontal": -1 } },
///         { "frame": 12, "hold": ["Fire1"], "hold_keys": ["LeftShift"] },
///         { "time": 2.5, "press": ["Fire2"], "press_keys": ["R"], "release": ["Fire1"] },
///         { "frame": 30, "taps": [[640, 360]], "click": ["PauseButton"] },
///         { "time": 4.0, "hold_pointers": { "breath": [1180, 160] } },
///         { "time": 6.5, "release_pointers": ["breath"] } ] }
///
/// Each entry has exactly one of "frame" (a whole number, 0 for the world's first step) and
/// "time" (real seconds); "comment" texts are allowed anywhere. Unknown fields, wrong types and
/// values beyond `TimelineLimits` are refused with a message that names `origin`, the entry and
/// the field.
///
/// "hold_pointers" puts each named pointer (a finger, as on a touch screen) down at its [x, y]
/// point, in pixels from the bottom-left corner, from 0 to `TimelineLimits::max_coordinate`;
/// a pointer already down moves there. It stays down until a "release_pointers" entry lifts
/// it. While down it holds the interface button it went down on, the topmost one under it
/// that takes input (the HUD's "HoldBreathButton" holds the breath), and lets go of it when
/// lifted or when it slides off; a pointer that went down where no button took it holds
/// nothing until lifted, so put it down after the control shows. A timeline names at most
/// `TimelineLimits::max_pointers` pointers; an entry may not hold and release the same one,
/// and every released pointer must be held by some entry.
Outcome<InputTimeline> parse_input_timeline(std::string_view json_text, std::string_view origin = "input timeline");
/// Reads a timeline file (at most `TimelineLimits::max_bytes`).
Outcome<InputTimeline> load_input_timeline(const std::filesystem::path& path);

/// Plays a timeline: each entry applies once, in the first frame it is due (its frame reached,
/// or the world's real time at or past its time); entries due in the same frame apply in file
/// order. Axes, holds and pointers stay as the last entry left them. Pointers get ids 0, 1, ...
/// in the order their names first appear, entry by entry.
class ScriptedInput : public InputSource {
public:
    explicit ScriptedInput(InputTimeline timeline);

    /// Every entry has applied.
    bool finished() const { return applied_count_ == timeline_.entries.size(); }
    std::size_t applied_count() const { return applied_count_; }

    void poll(const InputClock& clock, InputFrame& out) override;

private:
    void apply(const TimelineEntry& e);

    InputTimeline timeline_;
    // Entry indexes in the order they fall due, one list per kind of moment.
    std::vector<std::size_t> by_frame_, by_time_;
    std::size_t next_frame_ = 0, next_time_ = 0;
    std::size_t applied_count_ = 0;
    std::map<std::string, int64_t, std::less<>> pointer_ids_;
    ProgrammaticInput state_;
};

}  // namespace engine
