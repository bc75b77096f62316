/*
 * Turns JSON text into a checked timeline and plays it back as controls. Loading reads the file
 * and hands its text to the parse, which checks size and syntax, then each entry by itself, then
 * the pointers across entries. The first problem throws a Refusal that the parse turns into a
 * failed outcome, so a caller gets a whole timeline or one message. Playback sorts entry indices
 * once by frame and by time; each poll then applies the entries that fell due to an inner
 * ProgrammaticInput and takes the frame from it. Its cursors only move forward, so an entry is
 * applied once.
 */
#include "engine/input/input_timeline.hpp"

#include "engine/core/text.hpp"
#include "engine/data/data.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

using json = nlohmann::json;

/// A refusal with the place it was found; caught once at the top of the parse.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Callers nest the place into `where`, giving for example: demo.json: entry 3: "time" must not be
// negative. The throw unwinds to parse_input_timeline, so the readers need no error returns.
[[noreturn]] void refuse(const std::string& where, const std::string& why) {
    throw Refusal(where + ": " + why);
}

// The callers make sure that the field exists, as `at` throws a JSON library error for a missing
// one. The length is checked here, before any item is read.
const json& list_field(const json& entry, const char* key, const std::string& where) {
    const json& v = entry.at(key);
    if (!v.is_array()) refuse(where, in_quotes(key) + " must be a list");
    if (v.size() > TimelineLimits::max_list)
        refuse(where, in_quotes(key) + " has " + std::to_string(v.size()) + " items (at most " +
                          std::to_string(TimelineLimits::max_list) + ")");
    return v;
}

std::string name_of(const json& v, const std::string& where, const char* key) {
    if (!v.is_string()) refuse(where, in_quotes(key) + " must hold names (texts)");
    // Taken by reference, so an overlong name is refused before it is copied.
    const auto& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > TimelineLimits::max_name)
        refuse(where, in_quotes(key) + ": a name must have 1 to " + std::to_string(TimelineLimits::max_name) +
                          " characters");
    return s;
}

std::string listed(std::span<const std::string_view> names) {
    std::string out;
    for (std::string_view n : names) out += (out.empty() ? "" : ", ") + in_quotes(n);
    return out;
}

/// A list of distinct names; `known`, when given, says which names exist.
std::vector<std::string> names(const json& entry, const char* key, const std::string& where,
                               std::span<const std::string_view> known = {}) {
    std::vector<std::string> out;
    // A missing field means the same as an empty list.
    if (!entry.contains(key)) return out;
    for (const json& v : list_field(entry, key, where)) {
        std::string n = name_of(v, where, key);
        // With no known names given, any name passes, as for clicks, which name scene objects, and
        // released pointers, which check_pointers looks at later.
        if (!known.empty() && std::find(known.begin(), known.end(), n) == known.end())
            refuse(where, in_quotes(key) + ": unknown button " + in_quotes(n) + " (the buttons are " +
                              listed(known) + ")");
        // A repeat would matter for clicks: each one is appended to a list, so the object would be
        // clicked twice in one frame.
        if (std::find(out.begin(), out.end(), n) != out.end())
            refuse(where, in_quotes(key) + " names " + in_quotes(n) + " twice");
        out.push_back(std::move(n));
    }
    return out;
}

// Unlike names, a key listed twice passes; keys end up as bits in a set, so the repeat changes
// nothing.
std::vector<Key> keys(const json& entry, const char* key, const std::string& where) {
    std::vector<Key> out;
    if (!entry.contains(key)) return out;
    for (const json& v : list_field(entry, key, where)) {
        const std::string n = name_of(v, where, key);
        auto k = key_from_name(n);
        if (!k) refuse(where, in_quotes(key) + ": unknown key " + in_quotes(n));
        out.push_back(*k);
    }
    return out;
}

double number(const json& v, const std::string& where, const std::string& what, double limit) {
    if (!v.is_number()) refuse(where, what + " must be a number");
    const double d = v.get<double>();
    // The limit itself is allowed: with a limit of 100, both 100 and -100 pass and 100.5 is
    // refused. The message drops any fraction of the limit, so limits are expected to be whole.
    if (!std::isfinite(d) || std::abs(d) > limit)
        refuse(where, what + " must be within ±" + std::to_string(int64_t(limit)));
    return d;
}

void read_moment(const json& e, TimelineEntry& out, const std::string& where) {
    const bool has_frame = e.contains("frame"), has_time = e.contains("time");
    // Both present or both missing makes the two flags equal, so one comparison catches either
    // case. Afterwards exactly one of frame and time is set, and ScriptedInput relies on that when
    // it takes an entry without a frame to have a time.
    if (has_frame == has_time) refuse(where, "needs exactly one of \"frame\" and \"time\"");
    if (has_frame) {
        const json& f = e.at("frame");
        // The order matters. The type check keeps texts and 2.5 away from the conversions, and the
        // signed read turns away -1 before the unsigned read could make it a huge number.
        if (!f.is_number_integer() || f.get<int64_t>() < 0 ||
            f.get<uint64_t>() > TimelineLimits::max_frame)
            refuse(where, "\"frame\" must be a whole number from 0 to " +
                              std::to_string(TimelineLimits::max_frame));
        out.frame = f.get<uint64_t>();
    } else {
        const double t = number(e.at("time"), where, "\"time\"", TimelineLimits::max_time);
        // The range check above is symmetric and lets negative values through, so the sign needs
        // its own test.
        if (t < 0) refuse(where, "\"time\" must not be negative");
        out.time = t;
    }
}

void read_axes(const json& e, TimelineEntry& out, const std::string& where) {
    if (!e.contains("axes")) return;
    const json& axes = e.at("axes");
    if (!axes.is_object()) refuse(where, "\"axes\" must be an object of axis names and values");
    if (axes.size() > TimelineLimits::max_list) refuse(where, "\"axes\" has too many axes");
    // No check for repeated names is needed here: a parsed object has each key once, and repeats
    // in the text are refused before entries are read.
    for (const auto& [name, value] : axes.items()) {
        if (name.empty() || name.size() > TimelineLimits::max_name)
            refuse(where, "\"axes\": a name must have 1 to " + std::to_string(TimelineLimits::max_name) +
                              " characters");
        if (!VirtualControls::is_axis(name))
            refuse(where, "\"axes\": unknown axis " + in_quotes(name) + " (the axes are " +
                              listed(VirtualControls::axes) + ")");
        // The range is checked on the double, before it is narrowed to float.
        out.axes.emplace_back(name, float(number(value, where, "axis " + in_quotes(name), TimelineLimits::max_axis)));
    }
}

void read_taps(const json& e, TimelineEntry& out, const std::string& where) {
    if (!e.contains("taps")) return;
    for (const json& t : list_field(e, "taps", where)) {
        // The size must be known before the two items are read, because indexing a constant JSON
        // array past its end is undefined.
        if (!t.is_array() || t.size() != 2) refuse(where, "\"taps\" must hold [x, y] pairs");
        out.taps.push_back({float(number(t[0], where, "a tap's x", TimelineLimits::max_coordinate)),
                            float(number(t[1], where, "a tap's y", TimelineLimits::max_coordinate))});
    }
}

/// A pointer's coordinate: a screen pixel, so not negative.
float screen_coordinate(const json& v, const std::string& where, const std::string& what) {
    const double d = number(v, where, what, TimelineLimits::max_coordinate);
    // Taps skip this test and may have negative coordinates; only held pointers must lie at 0 or
    // above.
    if (d < 0)
        refuse(where, what + " must be from 0 to " + std::to_string(int64_t(TimelineLimits::max_coordinate)) +
                          " (on the screen)");
    return float(d);
}

void read_pointers(const json& e, TimelineEntry& out, const std::string& where) {
    // Read before the early return, so an entry may release pointers without holding one, and
    // before the loop, which looks for names that are in both.
    out.release_pointers = names(e, "release_pointers", where);
    if (!e.contains("hold_pointers")) return;
    const json& held = e.at("hold_pointers");
    if (!held.is_object())
        refuse(where, "\"hold_pointers\" must be an object of pointer names and [x, y] points");
    if (held.size() > TimelineLimits::max_list) refuse(where, "\"hold_pointers\" has too many pointers");
    for (const auto& [name, point] : held.items()) {
        if (name.empty() || name.size() > TimelineLimits::max_name)
            refuse(where, "\"hold_pointers\": a name must have 1 to " +
                              std::to_string(TimelineLimits::max_name) + " characters");
        const std::string what = "pointer " + in_quotes(name);
        if (!point.is_array() || point.size() != 2)
            refuse(where, what + " must be held at an [x, y] point");
        // Applying an entry releases before it holds, so a pointer named in both would stay down
        // and its release would never show in a frame.
        if (std::find(out.release_pointers.begin(), out.release_pointers.end(), name) !=
            out.release_pointers.end())
            refuse(where, what + " is both held and released");
        out.hold_pointers.emplace_back(name, Vec2{screen_coordinate(point[0], where, what + "'s x"),
                                                  screen_coordinate(point[1], where, what + "'s y")});
    }
}

/// Checks the pointers across entries: few enough to be down at once, none lifted that no
/// entry puts down.
void check_pointers(const InputTimeline& timeline, const std::string& origin) {
    // Gathers each pointer name that the timeline holds anywhere, and a release does not take it
    // out. With a limit of 2, holding a, releasing it and then holding b and c would be refused at
    // c. Holding a known name again only moves it and does not count.
    std::set<std::string, std::less<>> held;
    for (std::size_t i = 0; i < timeline.entries.size(); ++i)
        for (const auto& [name, point] : timeline.entries[i].hold_pointers)
            if (held.insert(name).second && held.size() > TimelineLimits::max_pointers)
                refuse(origin + ": entry " + std::to_string(i),
                       "pointer " + in_quotes(name) + " is one more than the " +
                           std::to_string(TimelineLimits::max_pointers) + " pointers a timeline may hold");
    // This needs a second pass because entries may stand in any order: a release can be written
    // above the entry that puts its pointer down and still come later in play.
    for (std::size_t i = 0; i < timeline.entries.size(); ++i)
        for (const auto& name : timeline.entries[i].release_pointers)
            if (!held.contains(name))
                refuse(origin + ": entry " + std::to_string(i),
                       "\"release_pointers\": no entry holds pointer " + in_quotes(name));
}

TimelineEntry read_entry(const json& e, const std::string& where) {
    // A field read below must be listed here too, or entries using it are refused. "comment" is
    // accepted and then ignored.
    static const std::set<std::string, std::less<>> known = {
        "frame", "time", "axes", "hold", "release", "press", "hold_keys", "release_keys",
        "press_keys", "taps", "click", "hold_pointers", "release_pointers", "comment"};
    if (!e.is_object()) refuse(where, "must be an object");
    for (const auto& item : e.items())
        if (!known.contains(item.key())) refuse(where, "unknown field " + in_quotes(item.key()));
    TimelineEntry out;
    read_moment(e, out, where);
    read_axes(e, out, where);
    out.hold = names(e, "hold", where, VirtualControls::buttons);
    out.release = names(e, "release", where, VirtualControls::buttons);
    out.press = names(e, "press", where, VirtualControls::buttons);
    out.hold_keys = keys(e, "hold_keys", where);
    out.release_keys = keys(e, "release_keys", where);
    out.press_keys = keys(e, "press_keys", where);
    read_taps(e, out, where);
    out.clicks = names(e, "click", where);
    read_pointers(e, out, where);
    return out;
}

json parse_json(std::string_view text, const std::string& origin) {
    // Deep nesting is refused while parsing, before it can cost stack or memory.
    json::parser_callback_t depth_guard = [&](int depth, json::parse_event_t, json&) {
        if (depth > TimelineLimits::max_depth)
            refuse(origin, "nested deeper than " + std::to_string(TimelineLimits::max_depth) + " levels");
        return true;
    };
    // A Refusal from the depth guard is not a JSON exception, so it passes this handler and keeps
    // its own message. As refuse does not return, nothing has to follow the handler.
    try {
        return json::parse(text.begin(), text.end(), depth_guard);
    } catch (const json::exception& e) {  // syntax errors, and numbers too large to hold
        refuse(origin, "not valid JSON" + plain_json_error(e.what()));
    }
}

/// "duplicate key "k" in entries[3].axes" as the other errors name entries: "entry 3: ...".
std::string entry_named(const std::string& message) {
    // Traced with the example above: the marker is found at 17 and is 12 long, so the number
    // starts at 29; the bracket closes at 30, which leaves one digit, 3. The rest ".axes" loses
    // its dot, and the result is: entry 3: duplicate key "k" in axes. A message without the marker
    // comes back unchanged.
    const std::string marker = " in entries[";
    const std::size_t at = message.find(marker);
    if (at == std::string::npos) return message;
    const std::size_t close = message.find(']', at);
    std::string rest = message.substr(close + 1);
    if (rest.starts_with('.')) rest.erase(0, 1);
    return "entry " + message.substr(at + marker.size(), close - at - marker.size()) + ": " +
           message.substr(0, at) + (rest.empty() ? "" : " in " + rest);
}

}  // namespace

Outcome<InputTimeline> parse_input_timeline(std::string_view text, std::string_view origin_view) {
    const std::string origin(origin_view);
    try {
        // The size is tested first, so text over the limit costs no parsing.
        if (text.size() > TimelineLimits::max_bytes)
            refuse(origin, std::to_string(text.size()) + " bytes, over the limit of " +
                               std::to_string(TimelineLimits::max_bytes));
        // Empty text and text of blanks alone get a plainer message here than a syntax error would
        // give.
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
            refuse(origin, "the file is empty (a timeline is an object with \"entries\")");
        const json doc = parse_json(text, origin);
        // The parsed document keeps one value for a repeated key, so repeats can only be found in
        // the text itself. By now that text is known to be valid JSON.
        if (std::string twice = duplicate_key_error(text); !twice.empty())
            refuse(origin, entry_named(twice));
        if (!doc.is_object()) refuse(origin, "must be an object with \"entries\"");
        for (const auto& item : doc.items())
            if (item.key() != "entries" && item.key() != "comment")
                refuse(origin, "unknown field " + in_quotes(item.key()));
        if (!doc.contains("entries") || !doc.at("entries").is_array())
            refuse(origin, "\"entries\" must be a list");
        const json& entries = doc.at("entries");
        // Checked before the reserve below, so the count in the file cannot ask for more room than
        // the limit allows.
        if (entries.size() > TimelineLimits::max_entries)
            refuse(origin, std::to_string(entries.size()) + " entries (at most " +
                               std::to_string(TimelineLimits::max_entries) + ")");
        InputTimeline timeline;
        timeline.entries.reserve(entries.size());
        // Entries are numbered from 0 in messages, here and in check_pointers alike.
        for (std::size_t i = 0; i < entries.size(); ++i)
            timeline.entries.push_back(read_entry(entries[i], origin + ": entry " + std::to_string(i)));
        check_pointers(timeline, origin);
        return Outcome<InputTimeline>::success(std::move(timeline));
    } catch (const Refusal& r) {
        return Outcome<InputTimeline>::failure(r.what());
    } catch (const json::exception& e) {
        // A Refusal already begins with the origin, but the library's own messages do not, so it
        // is added here.
        return Outcome<InputTimeline>::failure(origin + ": " + e.what());
    }
}

Outcome<InputTimeline> load_input_timeline(const std::filesystem::path& path) {
    const std::string origin = path.string();
    std::error_code ec;
    // Asking for the size first turns down a file over the limit without reading it. The error
    // code forms report failure by value, so a missing file ends in a failed outcome and not in an
    // exception.
    const auto size = std::filesystem::file_size(path, ec);
    const auto refused = [&](const std::string& why) {
        return Outcome<InputTimeline>::failure(origin + ": " + why);
    };
    if (ec) return refused("cannot read: " + ec.message());
    if (size > TimelineLimits::max_bytes)
        return refused(std::to_string(size) + " bytes, over the limit of " +
                       std::to_string(TimelineLimits::max_bytes));
    if (!std::filesystem::is_regular_file(path, ec)) return refused("not a file");
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Streaming an empty file sets the fail bit; an empty file is a timeline error, not a read error.
    if (!in || (size > 0 && !(text << in.rdbuf()))) return refused("cannot read");
    return parse_input_timeline(text.str(), origin);
}

ScriptedInput::ScriptedInput(InputTimeline timeline) : timeline_(std::move(timeline)) {
    // Only indices are sorted and the entries stay in place, so a poll can get back the order of
    // the file by sorting the indices it collected.
    for (std::size_t i = 0; i < timeline_.entries.size(); ++i)
        (timeline_.entries[i].frame ? by_frame_ : by_time_).push_back(i);
    const auto& e = timeline_.entries;
    // Reading the frame without a test is sound because the split above put only entries that have
    // one in this list. Entries with the same frame keep their file order.
    std::stable_sort(by_frame_.begin(), by_frame_.end(),
                     [&](std::size_t a, std::size_t b) { return *e[a].frame < *e[b].frame; });
    std::stable_sort(by_time_.begin(), by_time_.end(),
                     [&](std::size_t a, std::size_t b) { return *e[a].time < *e[b].time; });
    // Ids count up from 0 in the order in which names are first held, and a name seen again keeps
    // its id. Holding a, b and then a again gives a the id 0 and b the id 1.
    for (const TimelineEntry& entry : e)
        for (const auto& [name, point] : entry.hold_pointers)
            pointer_ids_.try_emplace(name, int64_t(pointer_ids_.size()));
}

void ScriptedInput::apply(const TimelineEntry& e) {
    for (const auto& [name, value] : e.axes) state_.set_axis(name, value);
    // Releases go before holds, so an entry that names a button in both leaves it held.
    for (const auto& b : e.release) state_.release(b);
    for (const auto& b : e.hold) state_.hold(b);
    for (const auto& b : e.press) state_.press(b);
    for (Key k : e.release_keys) state_.release_key(k);
    for (Key k : e.hold_keys) state_.hold_key(k);
    for (Key k : e.press_keys) state_.press_key(k);
    for (Vec2 p : e.taps) state_.tap(p);
    for (const auto& c : e.clicks) state_.click(c);
    // A timeline built in code has not been through the parse, so a name that no entry holds is
    // skipped here.
    for (const auto& name : e.release_pointers)
        if (auto it = pointer_ids_.find(name); it != pointer_ids_.end()) state_.release_pointer(it->second);
    // The lookup cannot fail, because the constructor gave an id to every name that is held.
    for (const auto& [name, point] : e.hold_pointers) state_.hold_pointer(pointer_ids_.at(name), point);
}

void ScriptedInput::poll(const InputClock& clock, InputFrame& out) {
    // Frame times are sums of floats: a time due by exact arithmetic must not slip a frame.
    constexpr double kTolerance = 1e-9;
    const auto& entries = timeline_.entries;
    std::vector<std::size_t> due;
    // Entries for frames that were not polled are caught up: with entries at 2 and 5 and polls at
    // frames 1 and 6, both are applied at 6.
    while (next_frame_ < by_frame_.size() && *entries[by_frame_[next_frame_]].frame <= clock.frame)
        due.push_back(by_frame_[next_frame_++]);
    // For example, 0.1 added ten times gives 0.9999999999999999, and without the tolerance an
    // entry at 1.0 would come one frame late.
    while (next_time_ < by_time_.size() &&
           *entries[by_time_[next_time_]].time <= clock.real_time + kTolerance)
        due.push_back(by_time_[next_time_++]);
    // Puts entries due by frame and by time into one file order. If the first list gives 4 and the
    // second gives 1, entry 1 is applied first and entry 4 decides an axis that both set.
    std::sort(due.begin(), due.end());
    for (std::size_t i : due) apply(entries[i]);
    applied_count_ += due.size();
    // Runs even when nothing fell due, so holds go on. It also clears presses, taps and clicks,
    // which keeps those of an entry to a single frame.
    state_.poll(clock, out);
}

}  // namespace engine
