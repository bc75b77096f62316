/*
 * Turns the real length of a frame into scaled, capped game time and a number of fixed physics
 * steps. Game time too short for a whole step stays in the accumulator for later frames. The world
 * begins the frame first, then brackets each step it was told to run with the begin and end calls.
 */
#include "engine/core/time.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Float error must not push a step that is due by exact arithmetic into the next frame.
constexpr double kStepTolerance = 1e-9;
}  // namespace

Time::Time(TimeSettings settings) : settings_(settings) {
    // Written as a negation so that NaN is replaced too.
    if (!(settings_.physics_step > 0)) settings_.physics_step = 0.02;
    if (settings_.max_physics_steps < 1) settings_.max_physics_steps = 1;
}

void Time::set_time_scale(double scale) { scale_ = std::isfinite(scale) && scale > 0 ? scale : 0.0; }

void Time::set_physics_step(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        log::warn(log::str("physics step length ", seconds, " refused; it stays ",
                           settings_.physics_step));
        return;
    }
    settings_.physics_step = seconds;
}

void Time::set_max_frame_time(double seconds) {
    if (seconds > 0 && std::isfinite(seconds)) settings_.max_frame_time = seconds;
}

void Time::set_max_physics_steps(int steps) { settings_.max_physics_steps = std::max(1, steps); }

void Time::set_target_frame_rate(int fps) { settings_.target_frame_rate = std::max(0, fps); }

int Time::begin_frame(double real_seconds) {
    if (!(real_seconds >= 0) || !std::isfinite(real_seconds)) real_seconds = 0;
    ++frame_count_;
    real_delta_ = real_seconds;
    real_time_ += real_seconds;
    delta_ = std::min(real_seconds * scale_, settings_.max_frame_time);
    time_ += delta_;

    accumulator_ += delta_;
    const double step = settings_.physics_step;
    int steps = 0;
    // With a step of 0.02, a delta of 0.05 runs two steps and carries 0.01. A delta of 0.333 stops
    // at the cap of 8 with 0.173 left, which is then cut to 0.01.
    while (accumulator_ + kStepTolerance >= step && steps < settings_.max_physics_steps) {
        accumulator_ -= step;
        ++steps;
    }
    // A stalled frame drops what it could not catch up on instead of spiralling.
    if (steps == settings_.max_physics_steps) accumulator_ = std::min(accumulator_, step * 0.5);
    // The tolerance can let a step take slightly more than was there, leaving a tiny negative
    // remainder.
    accumulator_ = std::max(accumulator_, 0.0);
    return steps;
}

void Time::begin_physics_step() { in_physics_step_ = true; }

// Physics time moves only here, so during a step it still reads that step's start.
void Time::end_physics_step() {
    in_physics_step_ = false;
    physics_time_ += settings_.physics_step;
}

}  // namespace engine
