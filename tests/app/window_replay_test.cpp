// A headless bot win replayed in an off-screen window: the window steps the frames of the
// headless run, so its trace is the headless replay's line for line, to the closing lines; and
// the bot playing in the window plays the headless bot's run.
#include "app/headless_runner.hpp"
#include "app/play_window.hpp"
#include "game/state/state.hpp"
#include "tests/app/test_window.hpp"
#include "tests/engine/platform/test_display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

// The shortest designed level the bot wins with a followed shot (some 760 frames).
constexpr int kLevel = 5;
constexpr uint64_t kSeed = 4;
// A small screen, so the window draws fast; the headless runs lay out on the same one.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

class WindowReplay : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        engine::log::set_console_level(engine::log::Level::warn);
        recording_ = std::filesystem::temp_directory_path() /
                     ("longshot-window-replay-" + std::to_string(::getpid()) + ".json");
    }
    void TearDown() override {
        game::reset_statics();
        std::error_code ignored;
        std::filesystem::remove(recording_, ignored);
    }

    PlayOptions options() const {
        PlayOptions o;
        o.level = kLevel;
        o.seed = kSeed;
        o.trace = true;
        o.assets = window_test::source_dir() / "assets";
        o.settings_in_memory = true;
        o.screen_width = kWidth;
        o.screen_height = kHeight;
        return o;
    }

    enum class Shown { headless, offscreen, on_screen };

    /// The trace of a run of `o`, headless or in a window of the same screen's size (an
    /// off-screen one runs as fast as it draws, one on the display at most in real time); its
    /// result goes to `result`.
    std::vector<std::string> traced_run(const PlayOptions& o, Shown shown, PlayResult& result) {
        auto made = PlaySession::create(o);
        EXPECT_TRUE(made) << made.error();
        if (!made) return {};
        std::unique_ptr<PlaySession> session = std::move(made).value();
        if (shown != Shown::headless) {
            WindowSettings settings;
            settings.window.headless = shown == Shown::offscreen;
            settings.window.width = kWidth;
            settings.window.height = kHeight;
            settings.mute = true;
            run_play_in_window(*session, settings);
        } else {
            run_headless(*session);
        }
        result = session->finished() ? session->end().result : PlayResult::no_result;
        EXPECT_EQ(session->save_recording(), "");
        std::vector<std::string> lines = session->trace()->lines();
        session.reset();
        game::reset_statics();
        return lines;
    }

    std::filesystem::path recording_;
};

/// Where two traces first part, in words; empty when they are the same.
std::string first_difference(const std::vector<std::string>& expected, const std::vector<std::string>& seen) {
    const std::size_t n = std::min(expected.size(), seen.size());
    for (std::size_t i = 0; i < n; ++i)
        if (expected[i] != seen[i])
            return "line " + std::to_string(i + 1) + ": expected\n  " + expected[i] + "\nbut the window traced\n  " + seen[i];
    if (expected.size() == seen.size()) return {};
    return "the headless trace has " + std::to_string(expected.size()) + " lines, the window's " +
           std::to_string(seen.size());
}

TEST_F(WindowReplay, AHeadlessBotWinReplayedInAWindowTracesTheHeadlessReplay) {
    PlayOptions bot = options();
    bot.bot = true;
    bot.record_file = recording_;
    PlayResult result{};
    const std::vector<std::string> headless_bot = traced_run(bot, Shown::headless, result);
    ASSERT_EQ(result, PlayResult::won);

    PlayOptions replay = options();
    replay.input_file = recording_;
    const std::vector<std::string> headless_replay = traced_run(replay, Shown::headless, result);
    ASSERT_EQ(result, PlayResult::won);
    ASSERT_EQ(first_difference(headless_bot, headless_replay), "");

    const std::vector<std::string> window_replay = traced_run(replay, Shown::offscreen, result);
    EXPECT_EQ(result, PlayResult::won);
    EXPECT_EQ(first_difference(headless_replay, window_replay), "");
}

TEST_F(WindowReplay, TheBotInAWindowPlaysItsHeadlessRun) {
    PlayOptions bot = options();
    bot.bot = true;
    PlayResult result{};
    const std::vector<std::string> headless_bot = traced_run(bot, Shown::headless, result);
    ASSERT_EQ(result, PlayResult::won);

    // On the display, where a frame's real time is the clock's unless fixed frames are stepped.
    const std::vector<std::string> window_bot = traced_run(bot, Shown::on_screen, result);
    EXPECT_EQ(result, PlayResult::won);
    EXPECT_EQ(first_difference(headless_bot, window_bot), "");
}

}  // namespace
}  // namespace app
