#pragma once
#include "engine/core/core.hpp"
#include "engine/io/io.hpp"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace ads {

/// The analytics service of one world: events named by one string, without parameters. Each
/// accepted event is kept in memory (tests read them) and appended to the events log
/// "events.log" in the data folder of the world's `engine::Io`, one name per line. An event
/// costs one append, whatever the log's size. When an append would take the log past its size,
/// the log is rewritten once, atomically, with its newest lines within half that size, so
/// rewrites stay rare. A crash may lose the newest lines or cut the last one short; a cut line
/// never runs into the next event. One service per data folder (it keeps the log open and
/// counts its size). Events never wait for or depend on the network: delivery is the service's
/// business. Add it with `world.add_subsystem<ads::Analytics>(world)`.
class Analytics : public engine::Subsystem {
public:
    static constexpr std::string_view kLogFileName = "events.log";
    /// Longest event name, in bytes.
    static constexpr std::size_t kMaxEventBytes = 256;
    /// Events kept in memory; the oldest go first beyond it.
    static constexpr std::size_t kMaxKeptEvents = 10000;
    /// The log keeps its newest lines within this size, by default (bytes).
    static constexpr std::size_t kDefaultMaxLogBytes = std::size_t{256} << 10;

    /// `max_log_bytes` is raised to at least one longest event and its newline.
    explicit Analytics(engine::World& world, std::size_t max_log_bytes = kDefaultMaxLogBytes)
        : world_(world), max_log_bytes_(std::max(max_log_bytes, kMaxEventBytes + 1)) {}

    /// Sends one event. Names that are empty, longer than `kMaxEventBytes` or hold control
    /// characters (which would break the log's lines) are refused with a diagnostic line; blanks
    /// are kept as they are.
    bool log_event(std::string_view name);

    /// The accepted events, oldest first (the newest `kMaxKeptEvents`). Valid until the next
    /// event or `clear`.
    const std::deque<std::string>& events() const { return events_; }
    /// How many accepted events are named `name`.
    int count(std::string_view name) const;
    void clear() { events_.clear(); }

private:
    void append_to_log(std::string_view name);
    /// Rewrites the log with its newest lines and `name` within half its size.
    void trim_log(engine::FileFolder& folder, std::string_view name);
    /// One diagnostic line for a run of failures, not one per event.
    void report_log_failure(const std::string& reason);

    engine::World& world_;
    std::size_t max_log_bytes_;
    // A deque: dropping the oldest of a full list is as cheap as adding the newest.
    std::deque<std::string> events_;
    /// The open log; closed when it is replaced and after a failed append, opened again by the
    /// next event.
    std::optional<engine::AppendFile> log_;
    bool log_failing_ = false;
};

}  // namespace ads
