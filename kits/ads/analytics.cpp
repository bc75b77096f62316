#include "kits/ads/analytics.hpp"

#include "engine/io/io.hpp"

#include <algorithm>

namespace ads {

namespace {

bool has_control_character(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

/// Drops the oldest whole lines until `log` fits in `limit` bytes. `log` ends with a newline.
void keep_newest(std::string& log, std::size_t limit) {
    if (log.size() <= limit) return;
    std::size_t cut = log.size() - limit;
    if (log[cut - 1] != '\n') {
        const std::size_t next = log.find('\n', cut);
        cut = next == std::string::npos ? log.size() : next + 1;
    }
    log.erase(0, cut);
}

}  // namespace

bool Analytics::log_event(std::string_view name) {
    if (name.empty() || name.size() > kMaxEventBytes || has_control_character(name)) {
        engine::log::warn(engine::log::str("analytics: refused an event name of ", name.size(),
                                           " bytes (empty, too long or with control characters)"));
        return false;
    }
    events_.emplace_back(name);
    if (events_.size() > kMaxKeptEvents)
        events_.erase(events_.begin(), events_.begin() + std::ptrdiff_t(events_.size() - kMaxKeptEvents));
    append_to_log(name);
    return true;
}

int Analytics::count(std::string_view name) const {
    return int(std::count(events_.begin(), events_.end(), name));
}

void Analytics::append_to_log(std::string_view name) {
    auto* io = world_.subsystem<engine::Io>();
    if (!io || !io->data_folder().writable()) return;
    engine::FileFolder& folder = io->data_folder();
    if (!log_read_) {
        log_read_ = true;
        if (folder.exists(kLogFileName)) {
            auto old = folder.read_text(kLogFileName);
            if (old) log_ = std::move(old.value());
            else engine::log::warn("analytics: the events log cannot be read and starts again: " + old.error());
        }
        if (!log_.empty() && log_.back() != '\n') log_ += '\n';
    }
    log_.append(name);
    log_ += '\n';
    keep_newest(log_, max_log_bytes_);
    // Rewritten whole and atomically: a killed process leaves the old log or the new one.
    if (auto written = folder.write_text(kLogFileName, log_); !written)
        engine::log::warn("analytics: the events log cannot be written: " + written.error());
}

}  // namespace ads
