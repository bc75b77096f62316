#pragma once
#include "engine/core/core.hpp"

#include <string_view>

namespace game {

/// The game's one way to the analytics service: turns two words into one event name without
/// parameters and sends it to the `ads::Analytics` service of `host` (a world without one drops
/// the event with a diagnostic line). Events go out whether or not the network is reachable;
/// queueing and delivery are the service's business. Stateless; game thread only.
class CustomAnalytics {
public:
    CustomAnalytics() = delete;

    /// "level_started_" + `level` + "_" + `levelNo`, the words joined unchanged (a blank in
    /// `level` stays in the name). The only operation the game's components call.
    static void logLevelStarted(engine::World& host, std::string_view level,
                                std::string_view levelNo);
    /// As above with the blanks of `level` turned into "_"; `world` is not part of the name.
    static void logLevelStarted(engine::World& host, std::string_view world,
                                std::string_view level, std::string_view levelNo);
    /// "level_failed_" + `level` + "_" + `levelNo`, blanks of `level` turned into "_".
    static void logLevelFailed(engine::World& host, std::string_view level,
                               std::string_view levelNo);
    /// As above, with a second diagnostic line that names `world` too.
    static void logLevelFailed(engine::World& host, std::string_view world,
                               std::string_view level, std::string_view levelNo);
    /// "level_completed_" + `level` + "_" + `levelNo`, blanks of `level` turned into "_".
    static void logLevelCompleted(engine::World& host, std::string_view level,
                                  std::string_view levelNo);
    /// As above; `world` is ignored.
    static void logLevelCompleted(engine::World& host, std::string_view world,
                                  std::string_view level, std::string_view levelNo);
    /// `eventName` itself, blanks turned into "_".
    static void logDesignEvent(engine::World& host, std::string_view eventName);
    /// "Open_" + `level`, blanks kept.
    static void logNotificationOpened(engine::World& host, std::string_view level);
};

}  // namespace game
