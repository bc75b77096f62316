#pragma once
/// The developer's diagnostic log (never shown to players). Lines go to standard error and to
/// any capture that is open.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { debug, info, warn, error };

void write(Level level, std::string_view message);
inline void debug(std::string_view m) { write(Level::debug, m); }
inline void info(std::string_view m) { write(Level::info, m); }
inline void warn(std::string_view m) { write(Level::warn, m); }
inline void error(std::string_view m) { write(Level::error, m); }

/// Hides lines below `level` on standard error (captures still see every line).
void set_console_level(Level level);

/// Joins the pieces with `<<`, for building a log line in one expression.
template <class... Parts>
std::string str(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

/// Collects every line written while it is alive (tests read diagnostics through it).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    /// True when some line contains `fragment`.
    bool contains(std::string_view fragment) const;
    /// How many lines contain `fragment`.
    int count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    friend void write(Level, std::string_view);
    std::vector<std::string> lines_;
};

}  // namespace engine::log
