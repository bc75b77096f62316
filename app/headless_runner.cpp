#include "app/headless_runner.hpp"

#include <chrono>
#include <thread>

namespace app {

PlayEnd run_headless(PlaySession& session, double speed) {
    engine::World& world = session.world();
    const auto started = std::chrono::steady_clock::now();
    while (!session.finished()) {
        world.step(kHeadlessFrameSeconds);
        session.after_frame();
        if (speed > 0.0) {
            // Keep the simulated real time at `speed` times the wall clock's.
            const std::chrono::duration<double> ahead(world.time().real_time() / speed);
            std::this_thread::sleep_until(
                started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(ahead));
        }
    }
    if (Trace* trace = session.trace()) {
        trace->note(world, engine::log::str("run ends after ", session.frames(), " frames (",
                                            static_cast<long long>(world.time().real_time()),
                                            " s of real time): ", session.end().reason));
        trace->finish(world);
    }
    return session.end();
}

}  // namespace app
