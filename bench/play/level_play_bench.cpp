// Level 12 of the shipped gameplay scene (three hippos) played by the bot from the briefing to
// the success panel, headless at a 60 Hz frame time: how many frames the machine simulates per
// second, and how many times faster than real time that plays. The scene load is left out.
#include "app/commands.hpp"
#include "app/headless_runner.hpp"
#include "app/play_session.hpp"
#include "bench/support/figures.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kLevel = 12;

void BM_Level12Bot(benchmark::State& state) {
    engine::log::set_console_level(engine::log::Level::error);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("longshot-bench-play-" + std::to_string(::getpid()));
    app::PlayOptions options;
    options.level = kLevel;
    options.bot = true;
    options.assets = app::assets_folder("");
    options.data_dir = data.string();
    options.settings_in_memory = true;
    double frames = 0.0, simulated = 0.0;
    uint64_t seed = 1;
    for (auto _ : state) {
        // Each run is made and torn down outside the timing.
        state.PauseTiming();
        options.seed = seed++;
        auto made = app::PlaySession::create(options);
        if (!made) {
            state.SkipWithError(made.error().c_str());
            break;
        }
        std::unique_ptr<app::PlaySession> owned = std::move(made).value();
        app::PlaySession& session = *owned;
        // The frame that builds the scene.
        session.world().step(app::kHeadlessFrameSeconds);
        session.after_frame();
        const uint64_t first = session.frames();
        const double began = session.world().time().real_time();
        state.ResumeTiming();

        const app::PlayEnd end = app::run_headless(session);

        state.PauseTiming();
        if (end.result != app::PlayResult::won) {
            state.SkipWithError(("the bot did not win: " + end.reason).c_str());
            break;
        }
        frames += double(session.frames() - first);
        simulated += session.world().time().real_time() - began;
        owned.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
    const double runs = double(state.iterations());
    state.counters["frames"] = frames / runs;
    state.counters["simulated_s"] = simulated / runs;
}
BENCHMARK(BM_Level12Bot)->Unit(benchmark::kMillisecond)->Iterations(4);

// The frame that loads the gameplay scene for level 12, on a data folder that already holds what
// an earlier start stored there (as a player's does from the second start on).
void BM_GamePlayLoad(benchmark::State& state) {
    engine::log::set_console_level(engine::log::Level::error);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("longshot-bench-load-" + std::to_string(::getpid()));
    app::PlayOptions options;
    options.level = kLevel;
    options.bot = true;
    options.assets = app::assets_folder("");
    options.data_dir = data.string();
    options.settings_in_memory = true;
    auto load_once = [&](benchmark::State* timed) {
        auto made = app::PlaySession::create(options);
        if (!made) return false;
        std::unique_ptr<app::PlaySession> owned = std::move(made).value();
        if (timed) timed->ResumeTiming();
        owned->world().step(app::kHeadlessFrameSeconds);
        if (timed) timed->PauseTiming();
        owned.reset();
        return true;
    };
    if (!load_once(nullptr)) state.SkipWithError("the session could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        if (!load_once(&state)) {
            state.SkipWithError("the session could not be made");
            break;
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_GamePlayLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCH_FIGURES([](const bench::Results& r) {
    const double seconds = r.ns_per_iteration("BM_Level12Bot/iterations:4") * 1e-9;
    const double frames = r.counter("BM_Level12Bot/iterations:4", "frames");
    const double simulated = r.counter("BM_Level12Bot/iterations:4", "simulated_s");
    bench::figure("level12_frames_per_s", frames / seconds, "frames/s");
    bench::figure("level12_x_realtime", simulated / seconds, "x", ">= 1000");
    bench::figure("game_play_load_ms", r.ns_per_iteration("BM_GamePlayLoad/iterations:10") / 1e6, "ms", "<= 20");
});

}  // namespace
