/*
 * Builds a run from its options and decides, frame by frame, when and how it ends. `create`
 * prepares the world, input and recording, loads the first scene and only then constructs the
 * session with its trace and bot. Whoever steps the frames calls `after_frame` after each one; it
 * notes a new gameplay scene, tests for an end and lets the bot set the next controls. The end is
 * kept in `end_`, which the caller turns into an exit status. The launch path also remembers the
 * last level's result, because one run can pass through several levels.
 */
#include "app/play_session.hpp"

#include "app/commands.hpp"
#include "engine/data/data.hpp"
#include "game/frontend/frontend.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"

namespace app {

namespace {

using Made = engine::Outcome<std::unique_ptr<PlaySession>>;


}  // namespace

// Quitting shares status 0 with winning. The switch has no default, so a compiler can warn when a
// new result is not handled; the last return covers a value outside the enumeration.
int exit_status_of(PlayResult result) {
    switch (result) {
        case PlayResult::won: return exit_ok;
        case PlayResult::quit: return exit_ok;
        case PlayResult::lost: return exit_lost;
        case PlayResult::refused: return exit_usage_or_data;
        case PlayResult::no_result: return exit_no_result;
    }
    return exit_no_result;
}

// At most one of `bot_` and `menu_bot_` is set. Both keep a reference to controls owned by
// `game_`, which is declared before them and so is destroyed after them.
PlaySession::PlaySession(const PlayOptions& options, std::unique_ptr<GameWorld> game, std::FILE* trace_out)
    : options_(options), game_(std::move(game)) {
    if (options.trace) trace_ = std::make_unique<Trace>(trace_out);
    // Without `--bot`, or when the input has no programmatic controls, this is null and the
    // session runs without a bot.
    engine::ProgrammaticInput* controls = options.bot ? game_->input().programmatic() : nullptr;
    if (!controls) return;
    if (!options.from_launch) {
        bot_ = std::make_unique<Bot>(*controls, options.seed);
        return;
    }
    // Captures `this`, so the session must stay at one address; `create` hands it out in a
    // `unique_ptr`. Without a trace the bot's notes are dropped.
    auto note = [this](const std::string& line) {
        if (trace_) trace_->note(world(), line);
    };
    menu_bot_ = std::make_unique<MenuBot>(*controls, options.seed, options.level, options.career, note);
}

// Each step that can fail returns its reason, and no session exists until the last line. The scene
// is loaded after the screen, the loader and the recorder are set, so it starts under those
// settings.
Made PlaySession::create(const PlayOptions& options, std::FILE* trace_out) {
    GameWorldOptions world_options{.seed = options.seed,
                                   .assets = options.assets,
                                   .data_dir = options.data_dir,
                                   .settings_in_memory = options.settings_in_memory,
                                   .first_scene = options.from_launch ? "" : GameWorld::kGameplayScene};
    if (!options.input_file.empty()) {
        auto timeline = engine::load_input_timeline(options.input_file);
        if (!timeline) return Made::failure(timeline.error());
        world_options.input = std::make_unique<engine::ScriptedInput>(std::move(timeline).value());
    }
    auto game = GameWorld::create(std::move(world_options));
    if (!game) return Made::failure(game.error());
    engine::Screen& screen = game.value()->world().service<engine::Screen>();
    screen.set_size(options.screen_width, options.screen_height);
    screen.set_safe_insets(options.safe_area);
    if (options.frame_time) game.value()->world().add_subsystem<game::FrameTimeOption>();
    game.value()->world().service<engine::SceneLoader>().set_fixed_take_up(kLoadTakeUpFrames);
    // The file is overwritten here, before any frame. The input timeline was read further up, so
    // the same path can serve for both.
    if (!options.record_file.empty()) {
        // Refused now rather than after a whole run: an empty timeline takes the file's place.
        if (std::string error = engine::save_input_timeline({}, options.record_file); !error.empty())
            return Made::failure(error);
        game.value()->input().start_recording();
    }
    if (options.from_launch) {
        // `options.level` plays no part in loading from launch; it only reaches the menu bot,
        // which chooses the level in the menus.
        if (!engine::load_scene(game.value()->world(), GameWorld::kStartupBuildIndex))
            return Made::failure("the start-up scene (build index 0) cannot be loaded");
    } else if (!game.value()->start_level(options.level)) {
        return Made::failure(engine::log::str("the scene \"", GameWorld::kGameplayScene, "\" cannot be loaded"));
    }
    // The constructor is private, so `make_unique` could not call it.
    return Made::success(std::unique_ptr<PlaySession>(new PlaySession(options, std::move(game).value(), trace_out)));
}

void PlaySession::play_in_real_time() { world().service<engine::SceneLoader>().set_fixed_take_up(std::nullopt); }

// Without a gameplay handler, as in the menus, there is no result. The success panel is tested
// first and wins if both are shown.
std::optional<PlayResult> PlaySession::panel_result() const {
    const game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
    if (!hud) return std::nullopt;
    if (shown(hud->successPanel)) return PlayResult::won;
    if (shown(hud->failedPanel)) return PlayResult::lost;
    return std::nullopt;
}

// A truncated recording is still written; the warning only tells how many entries it holds.
std::string PlaySession::save_recording() const {
    const engine::InputRecorder* recorder = game_->input().recorder();
    if (options_.record_file.empty() || !recorder) return {};
    if (recorder->truncated())
        engine::log::warn(engine::log::str(options_.record_file.string(), ": the recording stopped at ",
                                           recorder->timeline().entries.size(), " entries"));
    return engine::save_input_timeline(recorder->timeline(), options_.record_file);
}

void PlaySession::end_trace(const std::string& why) {
    if (!trace_) return;
    engine::World& w = world();
    // The cast drops the fraction, so 12.9 s is printed as 12. `why` is used only when no end has
    // been set.
    trace_->note(w, engine::log::str("run ends after ", frames_, " frames (", static_cast<long long>(w.time().real_time()),
                                     " s of simulated time): ", finished() ? end().reason : why));
    trace_->finish(w);
}

// The order matters. `watch_scene` runs before the checks so that a new level is not measured
// against the old level's clock. The bots think last, so an end the menu bot sets in this frame is
// acted on after the next one. Once `end_` is set the checks stop, which keeps the first verdict,
// while trace and bots carry on.
void PlaySession::after_frame() {
    ++frames_;
    engine::World& w = world();
    if (trace_) trace_->observe(w);
    watch_scene();
    if (!end_) options_.from_launch ? check_launch_end() : check_end();
    if (bot_) bot_->think(w);
    if (menu_bot_) menu_bot_->think(w);
}

void PlaySession::watch_scene() {
    game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
    // While no handler exists the old start time and limit stay in place, so `check_launch_end`
    // also asks for a live handler before it uses them.
    if (!hud || engine::Handle<game::GamePlay_UI_Handler>(hud) == scene_seen_) return;
    // A new gameplay scene (the first, or a restart): its clock was set when it was built.
    scene_seen_ = hud;
    scene_began_at_ = world().time().time();
    const game::Timer* clock = game::Timer::timemanager.get();
    // Without a timer the limit is 0, and the guard then allows only the margin.
    time_limit_ = clock ? double(clock->time) : 0.0;
}

// The panel is tested before the guards, so a level decided on the very last permitted frame still
// counts as won or lost.
void PlaySession::check_end() {
    if (const auto result = panel_result()) {
        finish(*result, *result == PlayResult::won ? "the success panel is shown" : "the failure panel is shown");
        return;
    }
    if (frames_ >= options_.max_frames) {
        finish(PlayResult::no_result, engine::log::str("no result after ", frames_, " frames"));
        return;
    }
    if (options_.max_seconds > 0.0 && world().time().real_time() >= options_.max_seconds) {
        finish(PlayResult::no_result, engine::log::str("no result within ", options_.max_seconds,
                                                       " s of simulated time (--seconds)"));
        return;
    }
    // With a limit of 60 s and the default margin of 30 s, the run stops once more than 90 game
    // seconds have passed. Slow motion stretches that in real time, and the frame limit above
    // bounds it.
    const double played = world().time().time() - scene_began_at_;
    if (scene_seen_.was_set() && played > time_limit_ + options_.game_time_margin)
        finish(PlayResult::no_result,
               engine::log::str("no result ", options_.game_time_margin, " s of game time past the level's limit"));
}

void PlaySession::watch_result() {
    const auto result = panel_result();
    if (!result) {
        // A new level (or the front end) clears it; the panel of the same level counts once.
        if (!game::GamePlay_UI_Handler::instance.get()) result_seen_ = false;
        return;
    }
    if (result_seen_) return;
    result_seen_ = true;
    last_result_ = result;
    if (trace_)
        trace_->note(world(), engine::log::str("level ", game::GlobalScripts::CurrLevelIndex, " ",
                                               *result == PlayResult::won ? "won" : "lost"));
}

// `watch_result` goes first so that `last_result_` already includes a panel shown in this frame
// when a later branch falls back on it. Quitting outranks the other ends.
void PlaySession::check_launch_end() {
    watch_result();
    const engine::Io& io = game_->io();
    if (io.quit_requested()) return finish(PlayResult::quit, "the player quit");
    if (menu_bot_) {
        if (const auto end = menu_bot_->end()) {
            switch (*end) {
                case MenuBotEnd::level_won: return finish(PlayResult::won, "the level is won");
                case MenuBotEnd::level_lost: return finish(PlayResult::lost, "the level is lost");
                case MenuBotEnd::career_won: return finish(PlayResult::won, "every level is won");
                case MenuBotEnd::career_lost:
                    // Names the bot's current level, since a career may have moved on from
                    // `options_.level`.
                    return finish(PlayResult::lost,
                                  engine::log::str("level ", menu_bot_->level(), " lost ",
                                                   MenuBot::kCareerAttempts, " times"));
                case MenuBotEnd::level_locked:
                    return finish(PlayResult::refused,
                                  engine::log::str("level ", options_.level, " is not unlocked"));
            }
        }
    } else if (const engine::ScriptedInput* script = game_->input().scripted(); script && script->finished()) {
        const double now = world().time().real_time();
        // The negative start value means the timeline is still running. The first frame after its
        // end fixes the time: finished at 40 s, the run ends at 45 s, which leaves a last level
        // time to show its panel.
        if (timeline_done_at_ < 0.0) timeline_done_at_ = now;
        if (now - timeline_done_at_ >= PlayOptions::kTimelineGrace)
            return finish(last_result_.value_or(PlayResult::no_result), "the input timeline is over");
    }
    // A career gets the frame limit once per level on offer: 108000 * 16 = 1728000 by default,
    // even when it starts at a higher level.
    const uint64_t limit = options_.career ? options_.max_frames * (MenuBot::kLastLevel + 1) : options_.max_frames;
    if (frames_ >= limit)
        return finish(last_result_.value_or(PlayResult::no_result), engine::log::str("stopped after ", frames_, " frames"));
    const double played = world().time().time() - scene_began_at_;
    // Applies only while a level is in play and undecided. In the menus the clock belongs to an
    // earlier scene, and once a panel has been seen the level is settled. Unlike the frame limit,
    // it reports no result even if an earlier level was won.
    if (game::GamePlay_UI_Handler::instance.get() && scene_seen_.was_set() && !result_seen_ &&
        played > time_limit_ + options_.game_time_margin)
        finish(PlayResult::no_result,
               engine::log::str("no result ", options_.game_time_margin, " s of game time past the level's limit"));
}

void PlaySession::finish(PlayResult result, std::string reason) {
    end_ = PlayEnd{.result = result, .reason = std::move(reason)};
}

}  // namespace app
