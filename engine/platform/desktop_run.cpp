#include "engine/platform/platform.hpp"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace engine {

namespace {

// Fixed frames summed in floating point land a hair short of round times.
constexpr double kTolerance = 1e-9;

using SteadyClock = std::chrono::steady_clock;

/// The real seconds one frame counts: the option, else the clock in a window and one frame at
/// the target rate off screen.
double fixed_frame_seconds(const World& world, const DesktopOptions& options) {
    if (options.frame_seconds) return std::max(*options.frame_seconds, 0.0);
    if (!options.window.headless) return 0.0;
    return 1.0 / double(std::clamp(world.time().target_frame_rate(), 1, 1000));
}

/// Writes every screenshot whose time has come; false (with the error) when one fails.
bool take_due_screenshots(Desktop& desktop, std::deque<ScreenshotRequest>& pending, double run_seconds,
                          DesktopRun& run) {
    while (!pending.empty() && pending.front().at_seconds <= run_seconds + kTolerance) {
        const ScreenshotRequest shot = pending.front();
        pending.pop_front();
        if (auto written = write_png(desktop.capture(), shot.file); !written) {
            run.error = written.error();
            return false;
        }
        log::info(log::str("screenshot ", shot.file.string(), " at ", run_seconds, " s"));
        run.written.push_back(shot.file);
    }
    return true;
}

/// Fixed frames on screen keep to the wall clock: a frame waits until the clock has caught up
/// with the seconds it counts (a fast display's vsync would otherwise run the game ahead of
/// real time), and a slow stretch (a scene load, a slow renderer) is not caught up on after.
/// `paced_from` is where the wall clock stood when the run's seconds were 0.
void pace_fixed_frames(double run_seconds, SteadyClock::time_point& paced_from) {
    constexpr auto kMaxLag = std::chrono::milliseconds(250);
    const auto due = paced_from + std::chrono::duration_cast<SteadyClock::duration>(
                                      std::chrono::duration<double>(run_seconds));
    const auto now = SteadyClock::now();
    if (now - due > kMaxLag) {
        paced_from += now - due;
        return;
    }
    std::this_thread::sleep_until(due);
}

}  // namespace

DesktopRun run_desktop(World& world, const DesktopOptions& options) {
    DesktopRun run;
    auto opened = Desktop::open(world, options);
    // Off screen on a machine without a display (and without SDL's own off-screen drawing),
    // the window gets a virtual display of its own.
    std::unique_ptr<VirtualDisplay> display;
    if (!opened && options.window.headless && !display_available()) {
        auto started = VirtualDisplay::start(options.window.width, options.window.height);
        if (!started) {
            run.error = opened.error() + "; no virtual display either: " + started.error();
            return run;
        }
        display = std::move(started.value());
        opened = Desktop::open(world, options);
    }
    if (!opened) {
        run.error = opened.error();
        return run;
    }
    std::unique_ptr<Desktop> desktop = std::move(opened.value());

    std::deque<ScreenshotRequest> pending(options.screenshots.begin(), options.screenshots.end());
    std::stable_sort(pending.begin(), pending.end(),
                     [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.at_seconds < b.at_seconds; });
    const bool end_after_screenshots = options.end_after_screenshots.value_or(options.window.headless) && !pending.empty();
    const double fixed = fixed_frame_seconds(world, options);
    const double start_real = world.time().real_time();
    auto last = SteadyClock::now();
    SteadyClock::time_point paced_from = last;
    while (true) {
        const auto frame_start = SteadyClock::now();
        const double measured = std::chrono::duration<double>(frame_start - last).count();
        last = frame_start;
        world.step(fixed > 0 ? fixed : measured);
        ++run.frames;
        const double run_seconds = world.time().real_time() - start_real;
        if (!take_due_screenshots(*desktop, pending, run_seconds, run)) {
            run.end = DesktopEnd::failed;
            break;
        }
        if (desktop->quit_requested()) {
            run.end = DesktopEnd::window_closed;
            break;
        }
        if (end_after_screenshots && pending.empty()) {
            run.end = DesktopEnd::screenshots_taken;
            break;
        }
        if (options.keep_running && !options.keep_running(world)) {
            run.end = DesktopEnd::stopped;
            break;
        }
        if (options.max_seconds > 0 && run_seconds + kTolerance >= options.max_seconds) {
            run.end = DesktopEnd::time_limit;
            break;
        }
        if (options.window.headless) continue;  // off screen runs as fast as it can
        if (fixed > 0) {
            pace_fixed_frames(run_seconds, paced_from);
        } else if (!desktop->vsync()) {
            // A window without vsync keeps to the target frame rate.
            const int fps = std::clamp(world.time().target_frame_rate(), 1, 1000);
            std::this_thread::sleep_until(frame_start + std::chrono::duration<double>(1.0 / fps));
        }
    }
    desktop.reset();
    return run;
}

}  // namespace engine
