#include "app/play_session.hpp"

#include "app/commands.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"

namespace app {

namespace {

using Made = engine::Outcome<std::unique_ptr<PlaySession>>;

bool shown(const engine::Handle<engine::SceneObject>& o) { return o && o->active_self(); }

}  // namespace

int exit_status_of(PlayResult result) {
    switch (result) {
        case PlayResult::won: return exit_ok;
        case PlayResult::lost: return exit_lost;
        case PlayResult::no_result: return exit_no_result;
    }
    return exit_no_result;
}

PlaySession::PlaySession(const PlayOptions& options, std::unique_ptr<GameWorld> game, std::FILE* trace_out)
    : options_(options), game_(std::move(game)) {
    if (options.trace) trace_ = std::make_unique<Trace>(trace_out);
    if (options.bot)
        if (engine::ProgrammaticInput* controls = game_->input().programmatic())
            bot_ = std::make_unique<Bot>(*controls, options.seed);
}

Made PlaySession::create(const PlayOptions& options, std::FILE* trace_out) {
    GameWorldOptions world_options{.seed = options.seed,
                                   .assets = options.assets,
                                   .data_dir = options.data_dir,
                                   .settings_in_memory = options.settings_in_memory};
    if (!options.input_file.empty()) {
        engine::TimelineLoad timeline = engine::load_input_timeline(options.input_file);
        if (!timeline.ok()) return Made::failure(timeline.error);
        world_options.input = std::make_unique<engine::ScriptedInput>(std::move(*timeline.timeline));
    }
    auto game = GameWorld::create(std::move(world_options));
    if (!game) return Made::failure(game.error());
    if (!options.record_file.empty()) {
        // Refused now rather than after a whole run: an empty timeline takes the file's place.
        if (std::string error = engine::save_input_timeline({}, options.record_file); !error.empty())
            return Made::failure(error);
        game.value()->input().start_recording();
    }
    if (!game.value()->start_level(options.level))
        return Made::failure(engine::log::str("the scene \"", GameWorld::kGameplayScene, "\" cannot be loaded"));
    return Made::success(std::unique_ptr<PlaySession>(new PlaySession(options, std::move(game).value(), trace_out)));
}

std::optional<PlayResult> PlaySession::panel_result() const {
    const game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
    if (!hud) return std::nullopt;
    if (shown(hud->successPanel)) return PlayResult::won;
    if (shown(hud->failedPanel)) return PlayResult::lost;
    return std::nullopt;
}

std::string PlaySession::save_recording() const {
    const engine::InputRecorder* recorder = game_->input().recorder();
    if (options_.record_file.empty() || !recorder) return {};
    if (recorder->truncated())
        engine::log::warn(engine::log::str(options_.record_file.string(), ": the recording stopped at ",
                                           recorder->timeline().entries.size(), " entries"));
    return engine::save_input_timeline(recorder->timeline(), options_.record_file);
}

void PlaySession::after_frame() {
    ++frames_;
    engine::World& w = world();
    if (trace_) trace_->observe(w);
    watch_scene();
    if (!end_) check_end();
    if (bot_) bot_->think(w);
}

void PlaySession::watch_scene() {
    game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
    if (!hud || engine::Handle<game::GamePlay_UI_Handler>(hud) == scene_seen_) return;
    // A new gameplay scene (the first, or a restart): its clock was set when it was built.
    scene_seen_ = hud;
    scene_began_at_ = world().time().time();
    const game::Timer* clock = game::Timer::timemanager.get();
    time_limit_ = clock ? double(clock->time) : 0.0;
}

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
    const double played = world().time().time() - scene_began_at_;
    if (scene_seen_.was_set() && played > time_limit_ + options_.game_time_margin)
        finish(PlayResult::no_result,
               engine::log::str("no result ", options_.game_time_margin, " s of game time past the level's limit"));
}

void PlaySession::finish(PlayResult result, std::string reason) {
    end_ = PlayEnd{.result = result, .reason = std::move(reason)};
}

}  // namespace app
