/*
 * Builds event names from level words, sends them to the analytics service of the given world and
 * writes matching diagnostic lines. The public operations shape the name with `underscored` and
 * `joined`, then pass it to `send`, the one place that touches the service. No state is kept
 * between calls, so they may come in any order. The log lines are written even when `send` drops
 * the event.
 */
#include "game/services/CustomAnalytics.hpp"

#include "kits/ads/ads.hpp"

#include <algorithm>
#include <string>

namespace game {
namespace {

// The service is looked up on each call, so no pointer to it can outlive its world.
void send(engine::World& host, const std::string& name) {
    auto* service = host.find_service<ads::Analytics>();
    if (!service) {
        engine::log::warn(engine::log::str("CustomAnalytics: this world has no analytics service; \"",
                                           name, "\" is not sent"));
        return;
    }
    service->log_event(name);
}

std::string underscored(std::string_view words) {
    std::string out(words);
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

// The prefix brings its own trailing underscore; just the one between level and number is added
// here. "level_failed_", "Ice_Cave" and "7" give "level_failed_Ice_Cave_7".
std::string joined(std::string_view prefix, std::string_view level, std::string_view levelNo) {
    return engine::log::str(prefix, level, "_", levelNo);
}

}  // namespace

void CustomAnalytics::logLevelStarted(engine::World& host, std::string_view level,
                                      std::string_view levelNo) {
    engine::log::info(engine::log::str("level  ", level));
    // The level goes in without `underscored`: "Ice Cave" and "7" send "level_started_Ice Cave_7",
    // while the overload with a world sends "level_started_Ice_Cave_7".
    send(host, joined("level_started_", level, levelNo));
    // This line has never had the underscore after the prefix; log readers expect it so.
    engine::log::info(joined("Analytics: level_started", level, levelNo));
    engine::log::info(engine::log::str("Analytics: logLevelStarted:", level, ":", levelNo));
}

void CustomAnalytics::logLevelStarted(engine::World& host, std::string_view,
                                      std::string_view level, std::string_view levelNo) {
    const std::string word = underscored(level);
    send(host, joined("level_started_", word, levelNo));
    engine::log::info(joined("Analytics: level_started", word, levelNo));
}

void CustomAnalytics::logLevelFailed(engine::World& host, std::string_view level,
                                     std::string_view levelNo) {
    const std::string name = joined("level_failed_", underscored(level), levelNo);
    send(host, name);
    engine::log::info("Analytics: " + name);
}

void CustomAnalytics::logLevelFailed(engine::World& host, std::string_view world,
                                     std::string_view level, std::string_view levelNo) {
    // The shorter overload sends the event and writes its own line, so sending here too would
    // count the failure twice.
    logLevelFailed(host, level, levelNo);
    // The event's blanks become underscores; the line names the level as it was given.
    engine::log::info(
        engine::log::str("Analytics: logLevelFailed:", world, ":", level, ":", levelNo));
}

void CustomAnalytics::logLevelCompleted(engine::World& host, std::string_view level,
                                        std::string_view levelNo) {
    const std::string name = joined("level_completed_", underscored(level), levelNo);
    send(host, name);
    engine::log::info("Analytics: " + name);
}

void CustomAnalytics::logLevelCompleted(engine::World& host, std::string_view,
                                        std::string_view level, std::string_view levelNo) {
    // Delegates fully, so both overloads yield the same event and the same single line.
    logLevelCompleted(host, level, levelNo);
}

void CustomAnalytics::logDesignEvent(engine::World& host, std::string_view eventName) {
    // Only the sent name is changed: "Shop Open" goes out as "Shop_Open".
    send(host, underscored(eventName));
    // The line names the event as it was given, blanks and all.
    engine::log::info(engine::log::str("Analytics: ", eventName));
}

void CustomAnalytics::logNotificationOpened(engine::World& host, std::string_view level) {
    engine::log::info(engine::log::str("level  ", level));
    const std::string name = engine::log::str("Open_", level);
    send(host, name);
    engine::log::info("Analytics: " + name);
}

}  // namespace game
