// Windowed `sniper play`: the session's world in a window, in real time, with the window's
// mouse, keyboard and touch as the controls unless the bot or a script plays.
#include "app/play_window.hpp"

#include "app/commands.hpp"
#include "app/headless_runner.hpp"
#include "engine/ui/ui.hpp"
#include "game/state/state.hpp"
#include "game/weapon/weapon.hpp"
#include "kits/effects/effects.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace app {

namespace {

// The scope's eyepiece as the window shows it: the scene's reticle is a plain dark square, so the
// window gives it a picture with a round opening, as wide as any screen so the sides stay dark.
constexpr int kRingHeight = 256;
constexpr int kRingWidth = kRingHeight * 4;

std::shared_ptr<engine::Sprite> make_scope_ring() {
    auto texture = std::make_shared<engine::Texture>(kRingWidth, kRingHeight);
    const float centre_x = kRingWidth * 0.5f, centre_y = kRingHeight * 0.5f;
    const float radius = kRingHeight * 0.47f, edge = kRingHeight * 0.02f;
    for (int y = 0; y < kRingHeight; ++y)
        for (int x = 0; x < kRingWidth; ++x) {
            const float dx = float(x) + 0.5f - centre_x, dy = float(y) + 0.5f - centre_y;
            const float from_rim = std::sqrt(dx * dx + dy * dy) - radius;
            // Thin cross hairs inside the opening, leaving its middle clear for the aim mark.
            const bool hair = (std::abs(dx) < 0.75f || std::abs(dy) < 0.75f) &&
                              std::max(std::abs(dx), std::abs(dy)) > kRingHeight * 0.08f;
            const float rim = std::clamp(from_rim / edge + 0.5f, 0.0f, 1.0f);
            const float alpha = hair ? std::max(rim, 0.85f) : rim;
            uint8_t* p = &texture->pixels[(std::size_t(y) * kRingWidth + std::size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;  // the image's colour tints it
            p[3] = uint8_t(std::lround(alpha * 255.0f));
        }
    ++texture->revision;
    return std::make_shared<engine::Sprite>(engine::Sprite::whole(std::move(texture), 100.0f));
}

// The aim mark as the window shows it: the scene's mark is a plain square, which at the
// highest zoom hides a far target's head. The window draws it as four short arms around a clear
// middle, white (the image's colour tints it red or green) with a dark edge so it reads over sky
// and ground alike.
constexpr int kAimMarkSide = 48;

std::shared_ptr<engine::Sprite> make_aim_mark() {
    auto texture = std::make_shared<engine::Texture>(kAimMarkSide, kAimMarkSide);
    const float centre = kAimMarkSide * 0.5f;
    const float half_width = kAimMarkSide * 0.05f, edge = kAimMarkSide * 0.04f;
    const float gap = kAimMarkSide * AimMarkLook::kClearMiddle * 0.5f, reach = kAimMarkSide * 0.5f - edge;
    for (int y = 0; y < kAimMarkSide; ++y)
        for (int x = 0; x < kAimMarkSide; ++x) {
            const float dx = std::abs(float(x) + 0.5f - centre), dy = std::abs(float(y) + 0.5f - centre);
            // Distance across the nearer arm and along it.
            const float across = std::min(dx, dy), along = std::max(dx, dy);
            // The dark edge keeps out of the clear middle too.
            const bool arm = across <= half_width && along >= gap + edge && along <= reach;
            const bool rim = across <= half_width + edge && along >= gap && along <= reach + edge;
            uint8_t* p = &texture->pixels[(std::size_t(y) * kAimMarkSide + std::size_t(x)) * 4];
            p[0] = p[1] = p[2] = arm ? 255 : 0;
            p[3] = arm ? 255 : rim ? 160 : 0;
        }
    ++texture->revision;
    return std::make_shared<engine::Sprite>(engine::Sprite::whole(std::move(texture), 100.0f));
}

/// Why a window run stopped before the session ended.
std::string unfinished_reason(const engine::DesktopRun& run, const WindowSettings& settings) {
    switch (run.end) {
        case engine::DesktopEnd::window_closed: return "the window is closed";
        case engine::DesktopEnd::screenshots_taken: return "the screenshots are taken";
        case engine::DesktopEnd::time_limit:
            return engine::log::str("no result within ", settings.max_seconds, " s (--seconds)");
        case engine::DesktopEnd::stopped: return "stopped";
        case engine::DesktopEnd::failed: break;
    }
    return run.error;
}

}  // namespace

void dress_scene_for_window() {
    static const std::shared_ptr<engine::Sprite> ring = make_scope_ring();
    static const std::shared_ptr<engine::Sprite> aim_mark = make_aim_mark();
    game::Gun* gun = game::Gun::instance.get();
    if (engine::UiImage* mark = gun ? gun->simpleAim.get() : nullptr; mark && !mark->sprite())
        mark->set_sprite(aim_mark);
    engine::UiImage* reticle = gun ? gun->crossHairOwnUse.get() : nullptr;
    if (!reticle || reticle->sprite()) return;
    reticle->set_sprite(ring);
    if (auto* place = reticle->object().get<engine::UiTransform>())
        place->extra_size = {place->extra_size.y * float(kRingWidth) / float(kRingHeight), place->extra_size.y};
}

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
    // The bot, a recorded and a replayed run step the frames of a headless one, paced to the
    // wall clock, so the same input meets the same frames and game times wherever it is played:
    // the bot's run in a window is its headless run shown to a person, not one that a slow frame
    // changes.
    const PlayOptions& played = session.options();
    if (played.bot || !played.input_file.empty() || !played.record_file.empty())
        options.value().frame_seconds = kHeadlessFrameSeconds;
    return options;
}

int run_play_in_window(PlaySession& session, const WindowSettings& settings) {
    auto options = play_desktop_options(session, settings);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n", settings.command_name.c_str(), options.error().c_str());
        return exit_usage_or_data;
    }
    if (!options.value().frame_seconds) session.play_in_real_time();
    options.value().keep_running = [&session](engine::World&) {
        session.after_frame();
        dress_scene_for_window();
        return !session.finished();
    };
    const engine::DesktopRun run = engine::run_desktop(session.world(), options.value());
    for (const auto& file : run.written) std::printf("screenshot %s\n", file.string().c_str());
    if (run.frames > 0) session.end_trace(unfinished_reason(run, settings));
    if (run.end == engine::DesktopEnd::failed) {
        if (run.frames == 0 && !settings.window.headless && !engine::display_available()) {
            // SDL's own words ("x11 not available") do not tell a player what to do.
            std::fprintf(stderr,
                         "%s: there is no display here for a window; to play without one, run "
                         "`sniper play --headless` (with --bot for the built-in bot, or --input FILE)\n",
                         settings.command_name.c_str());
            return exit_usage_or_data;
        }
        std::fprintf(stderr, "%s: %s\n", settings.command_name.c_str(), run.error.c_str());
        return run.frames == 0 ? exit_usage_or_data : exit_no_result;
    }
    if (!session.finished()) return exit_no_result;  // closed, timed out or done with its pictures
    if (!session.options().trace && session.end().result != PlayResult::quit)
        std::printf("level %d: %s\n", game::GlobalScripts::CurrLevelIndex, session.end().reason.c_str());
    return exit_status_of(session.end().result);
}

int run_play_in_window(PlaySession& session) { return run_play_in_window(session, play_window_settings()); }

}  // namespace app
