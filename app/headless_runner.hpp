#pragma once
// Runs a play session without a window: fixed 60 Hz frames, as fast as the machine goes or at
// a multiple of real time.

#include "app/play_session.hpp"

namespace app {

/// Real seconds each headless frame counts.
inline constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

/// Steps `session` until it ends. `speed` is how many simulated real seconds pass per second on
/// the wall clock; 0 runs as fast as possible. With a trace, its last lines tell how the run
/// ended and what the stored progress holds.
PlayEnd run_headless(PlaySession& session, double speed = 0.0);

}  // namespace app
