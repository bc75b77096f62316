// Windowed `sniper play`: the session's world in a window, in real time, with the window's
// mouse, keyboard and touch as the controls unless the bot or a script plays.
#include "app/play_window.hpp"

#include "app/commands.hpp"
#include "kits/effects/effects.hpp"

#include <cstdio>
#include <utility>

namespace app {

WindowSettings& play_window_settings() {
    static WindowSettings settings;
    return settings;
}

engine::CameraLook kit_camera_look(const engine::SceneObject& camera_object) {
    const effects::ActiveEffects fx = effects::active_effects(camera_object);
    engine::CameraLook look;
    if (fx.filter) look.grade = [filter = fx.filter](engine::Color c) { return filter->apply(c); };
    if (fx.blur) look.blur_radius = [blur = fx.blur](float depth) { return blur->blur_radius(depth); };
    return look;
}

engine::Outcome<engine::DesktopOptions> desktop_options(const WindowSettings& settings,
                                                        const std::filesystem::path& assets) {
    auto shots = engine::pair_screenshots(settings.screenshots, settings.times);
    if (!shots) return engine::Outcome<engine::DesktopOptions>::failure(shots.error());
    engine::DesktopOptions options;
    options.window = settings.window;
    options.window.vsync = !settings.no_vsync;
    options.screenshots = std::move(shots).value();
    options.max_seconds = settings.max_seconds;
    options.sound = !settings.mute;
    const std::filesystem::path shipped_font = assets / "fonts" / "DejaVuSans.ttf";
    if (!settings.font.empty()) options.font = settings.font;
    else if (std::filesystem::exists(shipped_font)) options.font = shipped_font;
    options.camera_look = kit_camera_look;
    return engine::Outcome<engine::DesktopOptions>::success(std::move(options));
}

engine::Outcome<engine::DesktopOptions> play_desktop_options(const PlaySession& session,
                                                             const WindowSettings& settings) {
    auto options = desktop_options(settings, session.options().assets);
    if (!options) return options;
    // A bot or a script drives the controls; the window then only answers being closed.
    options.value().device_controls = !session.options().bot && session.options().input_file.empty();
    return options;
}

int run_play_in_window(PlaySession& session, const WindowSettings& settings) {
    auto options = play_desktop_options(session, settings);
    if (!options) {
        std::fprintf(stderr, "sniper play: %s\n", options.error().c_str());
        return exit_usage_or_data;
    }
    options.value().keep_running = [&session](engine::World&) {
        session.after_frame();
        return !session.finished();
    };
    const engine::DesktopRun run = engine::run_desktop(session.world(), options.value());
    for (const auto& file : run.written) std::printf("screenshot %s\n", file.string().c_str());
    if (run.end == engine::DesktopEnd::failed) {
        std::fprintf(stderr, "sniper play: %s\n", run.error.c_str());
        return run.frames == 0 ? exit_usage_or_data : exit_no_result;
    }
    if (!session.finished()) return exit_no_result;  // closed, timed out or done with its pictures
    if (!session.options().trace) std::printf("level %d: %s\n", session.options().level, session.end().reason.c_str());
    return exit_status_of(session.end().result);
}

int run_play_in_window(PlaySession& session) { return run_play_in_window(session, play_window_settings()); }

}  // namespace app
