// `sniper` with no verb: the game in a window. Until the gameplay scenes are in, the window
// shows the desktop demo scene; where no window can open at all, the headless demo runs
// instead. The window options sit on the top-level command, so this verb must be the last one
// main() asks about (every other verb is a subcommand and is asked first).
#include "app/commands.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "kits/effects/effects.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

namespace app {

namespace {

/// What the command line says about the window.
struct WindowCommand {
    engine::DesktopOptions options;
    std::vector<std::string> screenshots;
    std::vector<double> times;
    std::string font;
    bool no_vsync = false;
    bool mute = false;
};

void add_window_options(CLI::App& command, WindowCommand& w) {
    command.add_option("--width", w.options.window.width, "Window width in pixels")
        ->check(CLI::Range(1, engine::Screen::kMaxSide));
    command.add_option("--height", w.options.window.height, "Window height in pixels")
        ->check(CLI::Range(1, engine::Screen::kMaxSide));
    command.add_flag("--fullscreen", w.options.window.fullscreen, "Fill the screen");
    command.add_flag("--headless", w.options.window.headless,
                     "Draw off screen (an invisible window; a virtual display is started where there is none)");
    command.add_flag("--no-vsync", w.no_vsync, "Keep to the target frame rate instead of the display's");
    command.add_option("--screenshot", w.screenshots, "Write a PNG of the window to FILE (repeatable)")
        ->type_name("FILE");
    command.add_option("--at-seconds", w.times, "When to take each --screenshot, in seconds of the run (repeatable)")
        ->type_name("T");
    command.add_option("--seconds", w.options.max_seconds, "End the run after this many seconds")
        ->check(CLI::Range(0.0, 86400.0));
    command.add_option("--font", w.font, "TrueType font for every label")->type_name("FILE");
    command.add_flag("--mute", w.mute, "Play no sound");
}

/// The effects kit's colour filter and blur-focus of a camera, as the drawing applies them.
engine::CameraLook kit_camera_look(const engine::SceneObject& camera_object) {
    const effects::ActiveEffects fx = effects::active_effects(camera_object);
    engine::CameraLook look;
    if (fx.filter) look.grade = [filter = fx.filter](engine::Color c) { return filter->apply(c); };
    if (fx.blur) look.blur_radius = [blur = fx.blur](float depth) { return blur->blur_radius(depth); };
    return look;
}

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

int run_window(WindowCommand& w) {
    auto shots = engine::pair_screenshots(w.screenshots, w.times);
    if (!shots) {
        std::fprintf(stderr, "sniper: %s\n", shots.error().c_str());
        return exit_usage_or_data;
    }
    w.options.screenshots = std::move(shots).value();
    w.options.window.vsync = !w.no_vsync;
    w.options.sound = !w.mute;
    const std::filesystem::path assets = assets_folder("");
    if (!w.font.empty()) w.options.font = w.font;
    else if (std::filesystem::exists(assets / "fonts" / "DejaVuSans.ttf")) w.options.font = assets / "fonts" / "DejaVuSans.ttf";
    w.options.camera_look = kit_camera_look;
    w.options.keep_running = [](engine::World& world) { return !engine::platform_demo_finished(world); };

    engine::WorldSettings settings;
    settings.seed = 1;
    engine::World world(settings);
    add_infrared(engine::build_platform_demo(world, assets / "sounds"));
    const engine::DesktopRun run = engine::run_desktop(world, w.options);
    for (const auto& file : run.written) std::printf("screenshot %s\n", file.string().c_str());
    if (run.end != engine::DesktopEnd::failed) return exit_ok;
    std::fprintf(stderr, "sniper: %s\n", run.error.c_str());
    // Nothing asked of the window itself: a machine without one still shows the engine working.
    if (run.written.empty() && w.options.screenshots.empty() && !w.options.window.headless && run.frames == 0) {
        std::fprintf(stderr, "sniper: no window here; running the headless demo instead\n");
        return run_demo();
    }
    return exit_no_result;
}

}  // namespace

Verb add_window_verb(CLI::App& cli) {
    auto command = std::make_shared<WindowCommand>();
    add_window_options(cli, *command);
    return {&cli, [command] { return run_window(*command); }};
}

}  // namespace app
