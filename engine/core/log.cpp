/*
 * Writes each diagnostic line to the open captures and then to one console logger on standard
 * error. A capture is listed from its construction to its destruction, so it receives just the
 * lines written meanwhile. The console's level filters only after the captures have their copy.
 */
#include "engine/core/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace engine::log {
namespace {

std::vector<Capture*>& captures() {
    static std::vector<Capture*> c;
    return c;
}

spdlog::logger& console() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_st("longshot");
        l->set_pattern("[%l] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum to_spdlog(Level level) {
    switch (level) {
        case Level::debug: return spdlog::level::debug;
        case Level::info: return spdlog::level::info;
        case Level::warn: return spdlog::level::warn;
        case Level::error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void write(Level level, std::string_view message) {
    for (Capture* c : captures()) c->lines_.emplace_back(message);
    // The text goes in as an argument, so braces in a message print as they are.
    console().log(to_spdlog(level), "{}", message);
}

void set_console_level(Level level) { console().set_level(to_spdlog(level)); }

Capture::Capture() { captures().push_back(this); }
Capture::~Capture() { std::erase(captures(), this); }

bool Capture::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts lines, not hits: the line "aa" counts once for "a".
int Capture::count(std::string_view fragment) const {
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

}  // namespace engine::log
