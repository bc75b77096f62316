/*
 * Turns live input into a timeline that can be saved as JSON. Each observed frame is compared with
 * the one before, and just the differences become an entry; a frame that brings nothing new adds
 * none. Frames must therefore arrive in order, since the previous frame, the pointer slots and the
 * running byte count carry over between calls. Once the timeline reaches the size a file may have,
 * recording stops for good. Saving writes to a side file first and then renames it.
 */
#include "engine/input/input_recorder.hpp"

#include "engine/core/log.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace engine {

namespace {

using json = nlohmann::json;

// NaN and infinities become 0, which lies inside the range each caller passes; other values are
// clamped to lowest..limit.
float within(float value, double limit, double lowest) {
    if (!std::isfinite(value)) return 0.0f;
    return float(std::clamp(double(value), lowest, limit));
}

// Held pointers have no negative coordinates in a timeline: an x of -5 is recorded as 0. Taps are
// clamped separately, with negatives kept.
Vec2 on_screen(Vec2 p) {
    return {within(p.x, TimelineLimits::max_coordinate, 0.0), within(p.y, TimelineLimits::max_coordinate, 0.0)};
}

// An axis is written when it is new or its value changed: 0.5 after 0.5 adds nothing, 0.7 after
// 0.5 adds 0.7. The raw values are compared, and clamping applies only to what is written.
void add_axes(const InputFrame& last, const InputFrame& now, TimelineEntry& entry) {
    for (const auto& [name, value] : now.axes) {
        const auto before = last.axes.find(name);
        if (before == last.axes.end() || before->second != value)
            entry.axes.emplace_back(name, within(value, TimelineLimits::max_axis, -TimelineLimits::max_axis));
    }
    // An axis the source no longer mentions reads 0.
    for (const auto& [name, value] : last.axes)
        if (value != 0.0f && !now.axes.contains(name)) entry.axes.emplace_back(name, 0.0f);
}

// Holds and releases are the differences between the two held sets: from {a, b} to {b, c}, c is
// held and a released. Presses belong to one frame, so they are copied whole without looking at
// the last one.
void add_buttons(const InputFrame& last, const InputFrame& now, TimelineEntry& entry) {
    for (const auto& b : now.held_buttons)
        if (!last.held_buttons.contains(b)) entry.hold.push_back(b);
    for (const auto& b : last.held_buttons)
        if (!now.held_buttons.contains(b)) entry.release.push_back(b);
    entry.press.assign(now.pressed_buttons.begin(), now.pressed_buttons.end());
}

void add_keys(const InputFrame& last, const InputFrame& now, TimelineEntry& entry) {
    for (int i = 0; i < kKeyCount; ++i) {
        const Key k = Key(i);
        if (now.held_keys.test(std::size_t(i)) && !last.held_keys.test(std::size_t(i))) entry.hold_keys.push_back(k);
        if (!now.held_keys.test(std::size_t(i)) && last.held_keys.test(std::size_t(i))) entry.release_keys.push_back(k);
        if (now.pressed_keys.test(std::size_t(i))) entry.press_keys.push_back(k);
    }
}

// The frame and time do not count as content. A new kind of input has to be added here as well, or
// observe drops an entry that holds nothing else.
bool empty(const TimelineEntry& e) {
    return e.axes.empty() && e.hold.empty() && e.release.empty() && e.press.empty() && e.hold_keys.empty() &&
           e.release_keys.empty() && e.press_keys.empty() && e.taps.empty() && e.clicks.empty() &&
           e.hold_pointers.empty() && e.release_pointers.empty();
}

std::string pointer_name(std::size_t slot) { return "pointer" + std::to_string(slot); }

json point(Vec2 p) { return json::array({p.x, p.y}); }

json key_names(const std::vector<Key>& keys) {
    json out = json::array();
    for (Key k : keys) out.push_back(std::string(key_name(k)));
    return out;
}

json entry_json(const TimelineEntry& e) {
    json out = json::object();
    // An entry is placed by frame or by time, not both; with neither set it is written at time 0.
    if (e.frame) out["frame"] = *e.frame;
    else out["time"] = e.time.value_or(0.0);
    if (!e.axes.empty()) {
        json axes = json::object();
        for (const auto& [name, value] : e.axes) axes[name] = value;
        out["axes"] = std::move(axes);
    }
    const auto names = [&](const char* key, const std::vector<std::string>& list) {
        if (!list.empty()) out[key] = list;
    };
    const auto keys = [&](const char* key, const std::vector<Key>& list) {
        if (!list.empty()) out[key] = key_names(list);
    };
    names("hold", e.hold);
    names("release", e.release);
    names("press", e.press);
    keys("hold_keys", e.hold_keys);
    keys("release_keys", e.release_keys);
    keys("press_keys", e.press_keys);
    if (!e.taps.empty()) {
        json taps = json::array();
        for (Vec2 p : e.taps) taps.push_back(point(p));
        out["taps"] = std::move(taps);
    }
    names("click", e.clicks);
    if (!e.hold_pointers.empty()) {
        json held = json::object();
        for (const auto& [name, p] : e.hold_pointers) held[name] = point(p);
        out["hold_pointers"] = std::move(held);
    }
    names("release_pointers", e.release_pointers);
    return out;
}

}  // namespace

void InputRecorder::observe(const InputClock& clock, const InputFrame& frame) {
    if (truncated_) return;
    TimelineEntry entry;
    entry.frame = clock.frame;
    add_axes(last_, frame, entry);
    add_buttons(last_, frame, entry);
    add_keys(last_, frame, entry);
    constexpr double kMost = TimelineLimits::max_coordinate;
    for (Vec2 p : frame.taps) entry.taps.push_back({within(p.x, kMost, -kMost), within(p.y, kMost, -kMost)});
    entry.clicks = frame.clicks;
    add_pointers(frame, entry);
    // This must follow the add_ calls, which still compare against the previous frame. It also
    // comes before the early return, so the next comparison is with this frame even when it added
    // no entry.
    last_ = frame;
    if (empty(entry)) return;
    // The entry's line, its separator, and room for the file's opening and closing.
    constexpr std::size_t kFraming = 32;
    // The 4 covers the comma, newline and two spaces between entries, so a 60-character entry
    // counts as 64. The opening and closing text take 17 characters, which kFraming covers.
    const std::size_t line = entry_json(entry).dump().size() + 4;
    if (timeline_.entries.size() >= TimelineLimits::max_entries ||
        bytes_ + line + kFraming > TimelineLimits::max_bytes) {
        // Later entries are refused even if they would fit, since they are differences and would
        // build on the change dropped here. The flag also keeps the warning to one.
        truncated_ = true;
        log::warn(log::str("input recording: stopped at frame ", clock.frame, " after ", timeline_.entries.size(),
                           " entries, the most a timeline file holds; later input is not recorded"));
        return;
    }
    bytes_ += line;
    timeline_.entries.push_back(std::move(entry));
}

// Gives each source pointer a small slot number for as long as it is down, since timelines name
// pointers by slot. slots_ and slot_of_ mirror each other and must change together. Lifted
// pointers are handled first, so their slots are known before new ones are placed: if slots 0 and
// 1 are taken and 0 lifts while a finger lands, that finger gets slot 2.
void InputRecorder::add_pointers(const InputFrame& frame, TimelineEntry& entry) {
    std::set<std::size_t> released;
    for (auto it = slot_of_.begin(); it != slot_of_.end();) {
        if (frame.pointers.contains(it->first)) {
            ++it;
            continue;
        }
        entry.release_pointers.push_back(pointer_name(it->second));
        released.insert(it->second);
        slots_[it->second].reset();
        it = slot_of_.erase(it);
    }
    for (const auto& [id, p] : frame.pointers) {
        const Vec2 at = on_screen(p);
        if (const auto known = slot_of_.find(id); known != slot_of_.end()) {
            const auto before = last_.pointers.find(id);
            // Clamped positions are compared, so movement wholly beyond the edge adds nothing.
            if (before == last_.pointers.end() || on_screen(before->second) != at)
                entry.hold_pointers.emplace_back(pointer_name(known->second), at);
            continue;
        }
        // A name lifted in this entry cannot go down again in it.
        std::size_t slot = 0;
        while (slot < slots_.size() && (slots_[slot] || released.contains(slot))) ++slot;
        // The pointer stays out of slot_of_, so it is tried again each frame and is recorded once
        // a slot comes free.
        if (slot == slots_.size()) continue;  // more fingers than a timeline names
        slots_[slot] = id;
        slot_of_[id] = slot;
        entry.hold_pointers.emplace_back(pointer_name(slot), at);
    }
}

std::string input_timeline_json(const InputTimeline& timeline) {
    // One entry a line, so a person can read and edit a recording.
    std::string text = "{\"entries\": [";
    for (std::size_t i = 0; i < timeline.entries.size(); ++i) {
        text += i ? ",\n  " : "\n  ";
        text += entry_json(timeline.entries[i]).dump();
    }
    // Without entries the text is {"entries": []} on a single line.
    text += timeline.entries.empty() ? "]}\n" : "\n]}\n";
    return text;
}

// Returns an empty string on success, otherwise a message. The text goes to a ".part" file beside
// the target, so a failed write leaves an existing recording as it was.
std::string save_input_timeline(const InputTimeline& timeline, const std::filesystem::path& path) {
    const std::string text = input_timeline_json(timeline);
    std::filesystem::path part = path;
    part += ".part";
    {
        // The inner block closes the stream before the rename, which Windows can refuse for an
        // open file. Flushing inside the condition brings out write errors while they can still be
        // returned.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), std::streamsize(text.size())) || !out.flush())
            return path.string() + ": cannot write the input timeline";
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) {
        // A separate code for the cleanup keeps the rename's error for the message.
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return path.string() + ": cannot write the input timeline: " + ec.message();
    }
    return {};
}

}  // namespace engine
