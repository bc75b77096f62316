#pragma once
#include "engine/core/core.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ads {

/// The analytics service of one world: events named by one string, without parameters. Each
/// accepted event is kept in memory (tests read them) and appended to the events log
/// "events.log" in the data folder of the world's `engine::Io`, one name per line, written
/// atomically so that a killed process leaves the log whole (one service per data folder: it
/// keeps the log's text between writes). Events never wait for or depend on
/// the network: delivery is the service's business. Add it with
/// `world.add_subsystem<ads::Analytics>(world)`.
class Analytics : public engine::Subsystem {
public:
    static constexpr std::string_view kLogFileName = "events.log";
    /// Longest event name, in bytes.
    static constexpr std::size_t kMaxEventBytes = 256;
    /// Events kept in memory; the oldest go first beyond it.
    static constexpr std::size_t kMaxKeptEvents = 10000;
    /// The log keeps its newest lines within this size, by default.
    static constexpr std::size_t kDefaultMaxLogBytes = std::size_t{256} << 10;

    /// `max_log_bytes` is raised to at least one longest event and its newline.
    explicit Analytics(engine::World& world, std::size_t max_log_bytes = kDefaultMaxLogBytes)
        : world_(world), max_log_bytes_(std::max(max_log_bytes, kMaxEventBytes + 1)) {}

    /// Sends one event. Names that are empty, longer than `kMaxEventBytes` or hold control
    /// characters (which would break the log's lines) are refused with a diagnostic line; blanks
    /// are kept as they are.
    bool log_event(std::string_view name);

    /// The accepted events, oldest first (the newest `kMaxKeptEvents`).
    const std::vector<std::string>& events() const { return events_; }
    /// How many accepted events are named `name`.
    int count(std::string_view name) const;
    void clear() { events_.clear(); }

private:
    void append_to_log(std::string_view name);

    engine::World& world_;
    std::size_t max_log_bytes_;
    std::vector<std::string> events_;
    /// The log as last written; read from the file the first time.
    std::string log_;
    bool log_read_ = false;
};

}  // namespace ads
