#include "app/headless_runner.hpp"

#include <chrono>
#include <thread>

namespace app {

namespace {
constexpr std::chrono::milliseconds kMaxLag{250};
}  // namespace

PlayEnd run_headless(PlaySession& session, double speed) {
    engine::World& world = session.world();
    using Clock = std::chrono::steady_clock;
    // Where the wall clock stood when the simulation was at real time 0.
    Clock::time_point origin = Clock::now();
    while (!session.finished()) {
        world.step(kHeadlessFrameSeconds);
        session.after_frame();
        if (speed <= 0.0) continue;
        const auto simulated = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(world.time().real_time() / speed));
        const Clock::time_point now = Clock::now();
        // A frame that took long (a scene load) is not caught up on afterwards.
        if (now - (origin + simulated) > kMaxLag) origin = now - simulated;
        std::this_thread::sleep_until(origin + simulated);
    }
    session.end_trace(session.end().reason);
    return session.end();
}

}  // namespace app
