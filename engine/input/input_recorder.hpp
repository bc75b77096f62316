#pragma once
#include "engine/input/input_timeline.hpp"

#include <array>
#include <cstdint>
#include <map>

namespace engine {

/// Writes down the controls of every frame as a timeline that `ScriptedInput` plays back: one
/// entry for each frame in which something changed, at that frame, holding what changed (axes
/// set, buttons, keys and pointers held and released) and that frame's presses, taps and
/// clicks. Played back from the same start, the timeline gives every frame the controls it had.
///
/// Pointers are named "pointer0", "pointer1", ... by slot, a slot reused once its pointer went
/// up, so a long run stays within the names a timeline may hold. Points beyond the timeline's
/// limits are kept at them. Past `TimelineLimits::max_entries` entries, or when the file would
/// outgrow `TimelineLimits::max_bytes`, the recording stops with one diagnostic line, so what it
/// wrote still loads.
class InputRecorder {
public:
    /// Looks at the controls `frame` read at `clock`.
    void observe(const InputClock& clock, const InputFrame& frame);

    const InputTimeline& timeline() const { return timeline_; }
    /// The recording stopped at the entry limit; later frames are missing.
    bool truncated() const { return truncated_; }

private:
    void add_pointers(const InputFrame& frame, TimelineEntry& entry);

    InputTimeline timeline_;
    InputFrame last_;
    // The pointer (by its id in the frames) in each name slot, or none.
    std::array<std::optional<int64_t>, TimelineLimits::max_pointers> slots_{};
    std::map<int64_t, std::size_t> slot_of_;
    bool truncated_ = false;
    // The file's size so far, as `input_timeline_json` writes it.
    std::size_t bytes_ = 0;
};

/// The timeline as JSON text in the form `parse_input_timeline` reads.
std::string input_timeline_json(const InputTimeline& timeline);
/// Writes the timeline to `path`, replacing the file whole (written beside it, then renamed).
/// Empty on success, else the reason.
std::string save_input_timeline(const InputTimeline& timeline, const std::filesystem::path& path);

}  // namespace engine
