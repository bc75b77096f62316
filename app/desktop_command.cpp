// `sniper` with no verb: the game in a window from launch (the start-up scene, then the menus).
// The window options sit on the top-level command, so this verb must be the last one main()
// asks about (every other verb is a subcommand and is asked first); it also gives the same
// options to `sniper play` and `sniper start`, and holds the desktop demo of `sniper demo
// --window`.
#include "app/commands.hpp"
#include "app/play_window.hpp"
#include "app/safe_area_option.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "kits/effects/effects.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

namespace app {

namespace {

/// The demo's button switches an infrared colour filter on its camera.
void add_infrared(const engine::PlatformDemo& demo) {
    engine::SceneObject* camera = demo.camera.get();
    engine::SceneObject* button = demo.button.get();
    if (!camera || !button) return;
    auto& filter = camera->add<effects::ColorFilter>();
    filter.Saturation = 0.3f;
    filter.Contrast = 1.4f;
    filter.Brightness = 1.15f;
    filter.set_enabled(false);
    engine::Handle<effects::ColorFilter> handle(filter);
    if (auto* b = button->get<engine::Button>())
        b->clicked.listen([handle] {
            if (effects::ColorFilter* f = handle.get()) f->set_enabled(!f->enabled());
        });
}

int run_game_window(const WindowSettings& settings) {
    engine::log::set_console_level(engine::log::Level::warn);
    PlayOptions play;
    play.from_launch = true;
    play.level = 0;
    play.safe_area = settings.safe_area;
    play.frame_time = settings.frame_time;
    WindowSettings window = settings;
    window.command_name = "sniper";
    play.assets = assets_folder("");
    auto session = PlaySession::create(play);
    if (!session) {
        std::fprintf(stderr, "sniper: %s\n", session.error().c_str());
        return exit_usage_or_data;
    }
    std::unique_ptr<PlaySession> played = std::move(session).value();
    const int status = run_play_in_window(*played, window);
    const bool played_some = played->frames() > 0;
    // The stored settings are closed before the program ends.
    played.reset();
    // A person who closes the window has simply stopped playing.
    return status == exit_no_result && played_some ? exit_ok : status;
}

}  // namespace

namespace {
// The options that only a window can honour (a headless run takes its screen's size).
constexpr const char* kWindowOnly[] = {"--fullscreen", "--no-vsync", "--screenshot", "--at-seconds", "--font"};
}  // namespace

std::vector<std::string> window_only_options_given(const CLI::App& command) {
    std::vector<std::string> given;
    for (const char* name : kWindowOnly)
        if (const CLI::Option* option = command.get_option_no_throw(name); option && option->count() > 0)
            given.emplace_back(name);
    return given;
}

void add_window_options(CLI::App& command, WindowSettings& w, bool with_offscreen) {
    command.add_option("--width", w.window.width,
                       "Window width in pixels; with `play --headless`, the width of the screen the run "
                       "lays its controls out on (a recording replays in a window of its size)")
        ->check(CLI::Range(1, engine::Screen::kMaxSide))
        ->capture_default_str();
    command.add_option("--height", w.window.height, "Window height in pixels; with `play --headless`, the screen's")
        ->check(CLI::Range(1, engine::Screen::kMaxSide))
        ->capture_default_str();
    command.add_flag("--fullscreen", w.window.fullscreen, "Fill the screen");
    // Not "--headless": `sniper play --headless` runs with no window at all.
    if (with_offscreen)
        command.add_flag("--offscreen", w.window.headless,
                         "Draw into an invisible window (a virtual display is started where there is none)");
    command.add_flag("--no-vsync", w.no_vsync, "Keep to the target frame rate instead of the display's");
    command.add_option("--screenshot", w.screenshots, "Write a PNG of the window to FILE (repeatable)")
        ->type_name("FILE");
    command.add_option("--at-seconds", w.times, "When to take each --screenshot, in seconds of the run (repeatable)")
        ->type_name("T");
    command.add_option("--seconds", w.max_seconds,
                       "End the run after this many seconds: real seconds in a window; with "
                       "`play --headless`, seconds of simulated time (the run's own clock)")
        ->check(CLI::Range(0.0, 86400.0));
    command.add_option("--font", w.font, "TrueType font for every label")->type_name("FILE");
    command.add_flag("--mute", w.mute, "Play no sound");
    add_safe_area_option(command, w.safe_area);
    command.add_flag("--frame-time", w.frame_time,
                     "Developers: show the frame time (smoothed, with the frame rate) at the top of every "
                     "screen, the menus and the HUD alike");
}

int run_desktop_demo(const WindowSettings& settings) {
    const std::filesystem::path assets = assets_folder("");
    auto options = desktop_options(settings, assets);
    if (!options) {
        std::fprintf(stderr, "sniper: %s\n", options.error().c_str());
        return exit_usage_or_data;
    }
    options.value().keep_running = [](engine::World& world) { return !engine::platform_demo_finished(world); };
    engine::WorldSettings world_settings;
    world_settings.seed = 1;
    engine::World world(world_settings);
    add_infrared(engine::build_platform_demo(world, assets / "sounds"));
    const engine::DesktopRun run = engine::run_desktop(world, options.value());
    for (const auto& file : run.written) std::printf("screenshot %s\n", file.string().c_str());
    if (run.end != engine::DesktopEnd::failed) return exit_ok;
    std::fprintf(stderr, "sniper: %s\n", run.error.c_str());
    // Nothing asked of the window itself: a machine without one still shows the engine working.
    if (run.written.empty() && options.value().screenshots.empty() && !settings.window.headless && run.frames == 0) {
        std::fprintf(stderr, "sniper: no window here; running the headless demo instead\n");
        return run_demo();
    }
    return exit_no_result;
}

Verb add_window_verb(CLI::App& cli) {
    auto command = std::make_shared<WindowSettings>();
    add_window_options(cli, *command, true);
    // `sniper play` and `sniper start` show their game in the same window (the play hook reads
    // them).
    for (CLI::App* play : cli.get_subcommands(
             [](CLI::App* s) { return s->get_name() == "play" || s->get_name() == "start"; }))
        add_window_options(*play, play_window_settings(), false);
    return {&cli, [command] { return run_game_window(*command); }};
}

}  // namespace app
