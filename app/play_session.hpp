#pragma once
// One `sniper play` run, whatever shows it: the game session on its level, the bot or the
// scripted input that drives it, the trace that watches it, and the watch for its end (a
// result panel, or a guard that stops a run that goes nowhere). The headless runner steps it as
// fast as asked; a window steps it in real time (see `run_play_in_window`).

#include "app/bot.hpp"
#include "app/menu_bot.hpp"
#include "app/game_world.hpp"
#include "app/trace.hpp"
#include "engine/render/render.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace game {
class GamePlay_UI_Handler;
}  // namespace game

namespace app {

/// What the command line asks of a run.
struct PlayOptions {
    /// Level index started directly, 0 to `kLastLevel`; from launch, the level the bot plays
    /// (a career's first level).
    int level = 10;
    /// The game from launch: the start-up scene (build index 0), then the menus, instead of
    /// the level straight away.
    bool from_launch = false;
    /// From launch with the bot: a whole career, from `level` upward until every level is won.
    bool career = false;
    /// The built-in bot plays (not with an input timeline: the timeline has the controls).
    bool bot = false;
    /// A scripted input timeline plays; empty: none.
    std::filesystem::path input_file{};
    /// The run's input (the player's, the bot's or the script's) is written here as an input
    /// timeline when the run ends (`save_recording`); empty: not recorded. Played back with
    /// the same seed, it replays the run.
    std::filesystem::path record_file{};
    uint64_t seed = 1;
    /// Headless: real seconds simulated per second of the clock on the wall; 0 as fast as
    /// possible.
    double speed = 0.0;
    std::string data_dir{};
    std::filesystem::path assets = "assets";
    bool trace = false;
    /// The margins a notch or rounded corners take along the screen's edges (pixels), kept
    /// for the whole run: the controls lay out inside what they leave.
    engine::ScreenInsets safe_area{};
    /// The screen's size in pixels until a window gives it its own: a headless run lays out its
    /// controls, and a recording places its taps and fingers, on this screen, so a recording
    /// replays in a window of the same size.
    int screen_width = engine::ScreenSettings{}.width;
    int screen_height = engine::ScreenSettings{}.height;
    /// The developers' frame-time overlay over every scene (`game::FrameTimeOption`).
    bool frame_time = false;
    /// Keep the stored settings in memory only (tests that need no data folder).
    bool settings_in_memory = false;
    /// The run ends without a result after this many frames.
    uint64_t max_frames = kDefaultMaxFrames;
    /// ... or this many game seconds past the level's time limit.
    double game_time_margin = kDefaultGameTimeMargin;
    /// ... or after this many simulated seconds (the run's own clock of unscaled frame time,
    /// which a window shows as real time); 0 for no limit.
    double max_seconds = 0.0;

    static constexpr int kLastLevel = 15;
    /// 30 minutes of 60 Hz frames: a followed shot spends real seconds in deep slow motion,
    /// so a level takes several times its time limit in real time.
    static constexpr uint64_t kDefaultMaxFrames = 108000;
    static constexpr double kDefaultGameTimeMargin = 30.0;
    /// From launch with a scripted input: real seconds the run goes on after its last entry.
    static constexpr double kTimelineGrace = 5.0;
};

/// How a run ended: the level won or lost, no result; from launch also refused (the bot's
/// level is locked) and quit (the player quit from the menu).
enum class PlayResult { won, lost, no_result, refused, quit };

struct PlayEnd {
    PlayResult result = PlayResult::no_result;
    /// What decided it, in words ("the success panel is shown").
    std::string reason;
};

/// The exit status of a run that ended so: 0 won or quit, 1 lost, 2 refused, 3 without a
/// result.
int exit_status_of(PlayResult result);

class PlaySession {
public:
    /// The session on `options.level`, its input, bot and trace (trace lines also go to
    /// `trace_out` when set). Fails with the reason for a usage or data error: an unreadable
    /// input timeline, assets or data folder, a recording file that cannot be written.
    static engine::Outcome<std::unique_ptr<PlaySession>> create(const PlayOptions& options,
                                                              std::FILE* trace_out = nullptr);

    GameWorld& game() { return *game_; }
    engine::World& world() { return game_->world(); }
    /// Null when the run has no trace or no bot.
    Trace* trace() { return trace_.get(); }
    Bot* bot() { return bot_.get(); }
    /// From launch with the bot; null otherwise.
    MenuBot* menu_bot() { return menu_bot_.get(); }
    const PlayOptions& options() const { return options_; }

    /// Call after every frame: the trace looks at it, the end of the run is checked, the bot
    /// sets the controls of the next frame. Frames may go on after the end (tests restart).
    void after_frame();

    /// A session steps fixed frames (headless, a replay, a recording, the bot in a window), so
    /// a background scene load is taken up a set number of frames after it starts, waiting for
    /// its worker then if need be: the same input plays the same frames. A person's real-time
    /// window calls this first, so its loads never hold up a frame.
    void play_in_real_time();
    /// Frames from a background load's start to the frame that takes up its parse in a fixed-
    /// frame session: 5 s of 60 Hz, within the 500 frames the loading bar takes to fill.
    static constexpr int kLoadTakeUpFrames = 300;

    /// The run has ended: a result panel was shown or a guard stopped it.
    bool finished() const { return end_.has_value(); }
    /// How it ended; only when `finished()`.
    const PlayEnd& end() const { return *end_; }
    /// The result panel on screen now, if any.
    std::optional<PlayResult> panel_result() const;
    /// Frames stepped so far.
    uint64_t frames() const { return frames_; }

    /// The trace's closing lines, the same whatever stepped the run: how many frames it took,
    /// how it ended (`why` when it has not: the window closed) and the stored progress.
    /// Nothing without a trace.
    void end_trace(const std::string& why);

    /// Writes the input recorded so far to `options().record_file`; nothing without one.
    /// Empty on success, else the reason.
    std::string save_recording() const;

private:
    PlaySession(const PlayOptions& options, std::unique_ptr<GameWorld> game, std::FILE* trace_out);
    void watch_scene();
    void check_end();
    void check_launch_end();
    /// From launch: the result panel of the level in play, once per level.
    void watch_result();
    void finish(PlayResult result, std::string reason);

    PlayOptions options_;
    std::unique_ptr<GameWorld> game_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<Bot> bot_;
    std::unique_ptr<MenuBot> menu_bot_;
    std::optional<PlayEnd> end_;
    // From launch: the last level's result, whether the current level's was seen, and the
    // real time the input timeline ran out.
    std::optional<PlayResult> last_result_;
    bool result_seen_ = false;
    double timeline_done_at_ = -1.0;
    uint64_t frames_ = 0;

    // The gameplay scene in play: which one, when it began (game seconds) and its time limit.
    engine::Handle<game::GamePlay_UI_Handler> scene_seen_;
    double scene_began_at_ = 0.0;
    double time_limit_ = 0.0;
};

/// Windowed `sniper play`: shows the session in a window, steps it in real time with
/// `after_frame` after every frame, and returns the exit status. The desktop player provides it
/// (app/play_window.cpp).
int run_play_in_window(PlaySession& session);

}  // namespace app
