#pragma once
// Plays the shipped gameplay scene end to end, headless, through the same session the `sniper
// play` command runs: each test gets a data folder of its own (so the stored progress is read
// back from disk) and the process-wide statics reset around it.
#include "app/headless_runner.hpp"
#include "app/play_session.hpp"
#include "engine/io/io.hpp"
#include "game/state/state.hpp"
#include "tests/step_until.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace app::testing {

inline std::filesystem::path source_dir() {
    const char* root = std::getenv("LONGSHOT_SOURCE_DIR");
    return root ? root : ".";
}

class Scenario : public ::testing::Test {
protected:
    Scenario() {
        static std::atomic<int> count{0};
        data_dir_ = std::filesystem::temp_directory_path() /
                    ("longshot-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        std::filesystem::remove_all(data_dir_);
        engine::log::set_console_level(engine::log::Level::warn);
    }
    ~Scenario() override {
        session_.reset();
        game::reset_statics();
        std::error_code ec;
        std::filesystem::remove_all(data_dir_, ec);
    }

    /// A run of `level` in this test's data folder, traced.
    PlayOptions options(int level, uint64_t seed = 1) const {
        PlayOptions o;
        o.level = level;
        o.seed = seed;
        o.assets = source_dir() / "assets";
        o.data_dir = data_dir_.string();
        o.trace = true;
        return o;
    }

    /// Starts the session; the test fails (and null comes back) when it cannot be made.
    PlaySession* start(const PlayOptions& o) {
        stop();  // one session at a time: the statics and the settings binding are shared
        auto made = PlaySession::create(o);
        EXPECT_TRUE(made) << made.error();
        if (!made) return nullptr;
        session_ = std::move(made).value();
        return session_.get();
    }
    /// Ends the session, so its stored settings are closed and can be read back from disk. Its
    /// trace stays readable.
    void stop() {
        if (session_ && session_->trace()) lines_ = session_->trace()->lines();
        session_.reset();
    }

    /// Steps `n` headless frames, each followed by the session's own look.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            session_->world().step(kHeadlessFrameSeconds);
            session_->after_frame();
        }
    }
    /// Steps until `done` holds, at most `limit` frames; false when it never did.
    template <class Done>
    bool frames_until(Done&& done, int limit) {
        return longshot_tests::step_until([this] { frames(1); }, done, limit);
    }

    /// The stored integer in this test's data folder, read from disk (call after `stop`).
    int32_t stored(std::string_view key) const {
        return engine::StoredSettings(data_dir_).get_int(key);
    }
    /// Writes a stored integer before the session starts.
    void store(std::string_view key, int32_t value) const {
        std::filesystem::create_directories(data_dir_);
        engine::StoredSettings(data_dir_).set_int(key, value);
    }

    /// True when some trace line contains `fragment`.
    bool traced(std::string_view fragment) const { return traced_at(fragment) >= 0; }
    /// The index of the first trace line at or after `from` that contains `fragment`; -1 when none.
    int traced_at(std::string_view fragment, int from = 0) const {
        const auto& all = lines();
        for (int i = std::max(from, 0); i < int(all.size()); ++i)
            if (all[std::size_t(i)].find(fragment) != std::string::npos) return i;
        return -1;
    }
    const std::vector<std::string>& lines() const {
        return session_ && session_->trace() ? session_->trace()->lines() : lines_;
    }
    std::string trace_text() const {
        std::string out;
        for (const std::string& line : lines()) out += line + "\n";
        return out;
    }

    PlaySession& session() { return *session_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    std::filesystem::path data_dir_;
    std::unique_ptr<PlaySession> session_;
    std::vector<std::string> lines_;
};

}  // namespace app::testing
