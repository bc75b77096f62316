// The whole game from launch, headless: the bot goes through the start-up and the menus and
// plays a career from level 0 on a fresh store, buying rifles as it can, until every level is
// won or one is lost three times. Figures career_x_realtime (the simulated seconds of the run
// over its CPU seconds, so a busy machine does not change it) and career_levels_won.
#include "app/commands.hpp"
#include "app/headless_runner.hpp"
#include "app/play_session.hpp"
#include "bench/support/figures.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

void BM_Career(benchmark::State& state) {
    engine::log::set_console_level(engine::log::Level::error);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("longshot-bench-career-" + std::to_string(::getpid()));
    app::PlayOptions options;
    options.from_launch = true;
    options.bot = true;
    options.career = true;
    options.level = 0;
    options.assets = app::assets_folder("");
    options.data_dir = data.string();
    options.settings_in_memory = true;
    double simulated = 0.0, levels_won = 0.0, frames = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto made = app::PlaySession::create(options);
        if (!made) {
            state.SkipWithError(made.error().c_str());
            break;
        }
        std::unique_ptr<app::PlaySession> session = std::move(made).value();
        state.ResumeTiming();

        app::run_headless(*session);

        state.PauseTiming();
        simulated += session->world().time().real_time();
        frames += double(session->frames());
        if (const app::MenuBot* bot = session->menu_bot()) levels_won += bot->levels_won();
        session.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
    const double runs = double(state.iterations());
    state.counters["simulated_s"] = simulated / runs;
    state.counters["levels_won"] = levels_won / runs;
    state.counters["frames"] = frames / runs;
}
BENCHMARK(BM_Career)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCH_FIGURES([](const bench::Results& r) {
    const char* name = "BM_Career/iterations:1";
    const double seconds = r.ns_per_iteration(name) * 1e-9;
    bench::figure("career_x_realtime", r.counter(name, "simulated_s") / seconds, "x");
    bench::figure("career_levels_won", r.counter(name, "levels_won"), "levels", ">= 16");
});

}  // namespace
