#pragma once
// The game in a window: what the command line says about the window, and how a play session
// is shown in one (app/play_window.cpp). `sniper` alone and `sniper play` share these options.

#include "app/play_session.hpp"
#include "engine/platform/platform.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app {

/// What the command line says about the window.
struct WindowSettings {
    engine::WindowOptions window;
    /// `--screenshot FILE`, paired in order with `--at-seconds T`.
    std::vector<std::string> screenshots;
    std::vector<double> times;
    /// End the run after this many real seconds; 0 for no limit.
    double max_seconds = 0.0;
    /// TrueType font of every label; empty: the shipped one.
    std::string font;
    bool no_vsync = false;
    bool mute = false;
    /// `--safe-area L,T,R,B`: the margins of a notch or rounded corners, in pixels.
    engine::ScreenInsets safe_area{};
    /// `--frame-time`: the developers' frame-time overlay over every scene.
    bool frame_time = false;
    /// How messages name the command ("sniper" alone or "sniper play").
    std::string command_name = "sniper play";
};

/// Adds the window options (size, full screen, screenshots, sound, ...) to `command`, filling
/// `settings`; `--offscreen` too when `with_offscreen` (the play verb has `--headless` instead,
/// which runs without any window).
void add_window_options(CLI::App& command, WindowSettings& settings, bool with_offscreen);

/// The window options given on the command line (full screen, screenshots, ...), as
/// "--screenshot" and so on, for refusing them where there is no window; `--width`,
/// `--height` (the headless screen's size), `--seconds` and `--mute` mean something headless
/// too and are left out.
std::vector<std::string> window_only_options_given(const CLI::App& command);

/// The window settings of `sniper play`, filled in by the command line before the play verb
/// runs (the play hook takes only the session, so they wait here).
WindowSettings& play_window_settings();

/// The effects kit's colour filter and blur-focus of a camera, as the drawing applies them.
engine::CameraLook kit_camera_look(const engine::SceneObject& camera_object);

/// The desktop options of `settings`: screenshots paired with their times, the shipped font
/// of `assets`, the kit's screen effects. Fails with the reason for badly paired screenshots.
engine::Outcome<engine::DesktopOptions> desktop_options(const WindowSettings& settings,
                                                        const std::filesystem::path& assets);

/// The desktop options that show `session`: those of `settings`, with the window's devices as
/// the controls unless the bot or a scripted input plays; the bot's, a replayed and a recorded
/// run step the fixed frames of a headless one (`kHeadlessFrameSeconds`).
engine::Outcome<engine::DesktopOptions> play_desktop_options(const PlaySession& session,
                                                             const WindowSettings& settings);

/// The aim mark's picture in the window: four arms around a clear middle, so a far target
/// under it stays in view.
struct AimMarkLook {
    /// Share of the mark's side left clear in its middle.
    static constexpr float kClearMiddle = 0.5f;
};

/// What the window adds to the gameplay scene's looks, called after every frame (a restart
/// builds a new scene): the scope reticle's eyepiece picture, a dark ring around a round
/// opening reaching past the screen's sides, and the aim mark's open cross.
void dress_scene_for_window();

/// Shows `session` in a window as `settings` ask, stepping it in real time with `after_frame`
/// after every frame until it ends or the window closes, then ends its trace; the exit status
/// of the run (2 when the window cannot open or a screenshot is refused).
int run_play_in_window(PlaySession& session, const WindowSettings& settings);

/// The desktop demo scene in a window (`sniper demo --window`); the headless demo where no
/// window opens and none was asked for explicitly.
int run_desktop_demo(const WindowSettings& settings);

}  // namespace app
