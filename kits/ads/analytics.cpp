#include "kits/ads/analytics.hpp"

#include "engine/io/io.hpp"

#include <algorithm>
#include <vector>

namespace ads {

namespace {

bool has_control_character(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

/// The newest lines of `log` that are event names, within `budget` bytes with their newlines.
/// A line cut short by a crash reads as a line of its own (the log may or may not end with a
/// newline); empty lines and lines that are no event name (a damaged file) are dropped.
std::string newest_lines(std::string_view log, std::size_t budget) {
    std::vector<std::string_view> kept;
    std::size_t bytes = 0;
    while (!log.empty()) {
        const std::size_t newline = log.rfind('\n');
        const std::size_t begin = newline == std::string_view::npos ? 0 : newline + 1;
        const std::string_view line = log.substr(begin);
        log = log.substr(0, newline == std::string_view::npos ? 0 : newline);
        if (line.empty() || line.size() > Analytics::kMaxEventBytes || has_control_character(line)) continue;
        if (bytes + line.size() + 1 > budget) break;
        bytes += line.size() + 1;
        kept.push_back(line);
    }
    std::string out;
    out.reserve(bytes);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        out.append(*it);
        out += '\n';
    }
    return out;
}

}  // namespace

bool Analytics::log_event(std::string_view name) {
    if (name.empty() || name.size() > kMaxEventBytes || has_control_character(name)) {
        engine::log::warn(engine::log::str("analytics: refused an event name of ", name.size(),
                                           " bytes (empty, too long or with control characters)"));
        return false;
    }
    if (events_.size() == kMaxKeptEvents) events_.pop_front();
    events_.emplace_back(name);
    append_to_log(name);
    return true;
}

int Analytics::count(std::string_view name) const {
    return int(std::count(events_.begin(), events_.end(), name));
}

void Analytics::append_to_log(std::string_view name) {
    auto* io = world_.find_service<engine::Io>();
    if (!io || !io->data_folder().writable()) return;
    engine::FileFolder& folder = io->data_folder();
    if (!log_) {
        auto opened = folder.open_append(kLogFileName);
        if (!opened) return report_log_failure(opened.error());
        log_.emplace(std::move(opened).value());
    }
    if (log_->size_after(name) > max_log_bytes_) return trim_log(folder, name);
    if (auto appended = log_->append_line(name); !appended) {
        log_.reset();
        return report_log_failure(appended.error());
    }
    log_failing_ = false;
}

void Analytics::trim_log(engine::FileFolder& folder, std::string_view name) {
    // Half the size, so that the next rewrite is half a log of events away: each event pays
    // a constant share of the rewrites.
    const std::size_t line_bytes = name.size() + 1;
    const std::size_t budget = max_log_bytes_ / 2 > line_bytes ? max_log_bytes_ / 2 - line_bytes : 0;
    std::string kept;
    if (auto old = folder.read_text(kLogFileName); old) kept = newest_lines(old.value(), budget);
    else engine::log::warn("analytics: the events log cannot be read and starts again: " + old.error());
    kept.append(name);
    kept += '\n';
    // The open log is the file being replaced; the next event opens the new one.
    log_.reset();
    // Atomic: a killed process leaves the old log or the trimmed one.
    if (auto written = folder.write_text(kLogFileName, kept); !written)
        return report_log_failure(written.error());
    log_failing_ = false;
}

void Analytics::report_log_failure(const std::string& reason) {
    if (!log_failing_) engine::log::error("analytics: the events log cannot be written: " + reason);
    log_failing_ = true;
}

}  // namespace ads
