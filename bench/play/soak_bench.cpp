// Soak: one process restarts a hunting level many times through the HUD, as a player does from
// the pause panel, and plays many bot levels back to back. Resident memory must stay flat (a
// leak per restart shows as growth between the tenth and the last), and a restart must stay
// quick (counted in CPU time, so a busy machine does not change it). Figures
// restart_rss_growth_mb, restart_ms, bot_levels_rss_growth_mb and bot_levels_won.
#include "app/commands.hpp"
#include "app/headless_runner.hpp"
#include "app/play_session.hpp"
#include "bench/support/bench_folder.hpp"
#include "bench/support/figures.hpp"
#include "game/hud/hud.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int kHunt = 10;
constexpr int kRestarts = 1000;
constexpr int kBotLevels = 100;
// Where growth is measured from: by then every cache and pool has reached its working size.
constexpr int kSettled = 10;

double resident_mb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// CPU seconds of this thread: a restart's cost, whatever else the machine runs.
double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// The hunt, its data (the navigation cache, the logs) in `data`: never the player's own folder.
app::PlayOptions hunt_options(const bench::BenchFolder& data) {
    app::PlayOptions options;
    options.level = kHunt;
    options.assets = app::assets_folder("");
    options.data_dir = data.path().string();
    options.settings_in_memory = true;
    return options;
}

void step(app::PlaySession& session) {
    session.world().step(app::kHeadlessFrameSeconds);
    session.after_frame();
}

/// Pauses and restarts from the pause panel; true once the new scene's HUD runs.
bool restart_through_the_hud(app::PlaySession& session) {
    game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
    if (!hud) return false;
    const engine::Handle<game::GamePlay_UI_Handler> old(hud);
    hud->OnTapPause();
    hud->OnTapRestart();
    // The loading bar fills and the scene reloads within a few seconds of frames.
    for (int frame = 0; frame < 600; ++frame) {
        step(session);
        game::GamePlay_UI_Handler* now = game::GamePlay_UI_Handler::instance.get();
        if (now && engine::Handle<game::GamePlay_UI_Handler>(now) != old) {
            step(session);
            return true;
        }
    }
    return false;
}

void BM_RestartHunt(benchmark::State& state) {
    engine::log::set_console_level(engine::log::Level::error);
    const bench::BenchFolder data("restart");
    for (auto _ : state) {
        auto made = app::PlaySession::create(hunt_options(data));
        if (!made) {
            state.SkipWithError(made.error().c_str());
            break;
        }
        app::PlaySession& session = *made.value();
        step(session);
        double settled_mb = 0.0, restarting = 0.0;
        for (int i = 1; i <= kRestarts; ++i) {
            const double began = thread_seconds();
            if (!restart_through_the_hud(session)) {
                state.SkipWithError("a restart did not reload the scene");
                return;
            }
            if (i > kSettled) restarting += thread_seconds() - began;
            if (i == kSettled) settled_mb = resident_mb();
        }
        state.counters["rss_growth_mb"] = resident_mb() - settled_mb;
        state.counters["restart_ms"] = restarting * 1e3 / (kRestarts - kSettled);
    }
}
BENCHMARK(BM_RestartHunt)->Unit(benchmark::kSecond)->Iterations(1);

void BM_BotLevelsBackToBack(benchmark::State& state) {
    engine::log::set_console_level(engine::log::Level::error);
    const bench::BenchFolder data("back-to-back");
    for (auto _ : state) {
        double settled_mb = 0.0;
        int won = 0;
        for (int i = 1; i <= kBotLevels; ++i) {
            app::PlayOptions options = hunt_options(data);
            options.bot = true;
            options.seed = uint64_t(i);
            auto made = app::PlaySession::create(options);
            if (!made) {
                state.SkipWithError(made.error().c_str());
                return;
            }
            won += app::run_headless(*made.value()).result == app::PlayResult::won;
            made.value().reset();
            if (i == kSettled) settled_mb = resident_mb();
        }
        state.counters["rss_growth_mb"] = resident_mb() - settled_mb;
        state.counters["won"] = won;
    }
}
BENCHMARK(BM_BotLevelsBackToBack)->Unit(benchmark::kSecond)->Iterations(1);

BENCH_FIGURES([](const bench::Results& r) {
    bench::figure("restart_rss_growth_mb", r.counter("BM_RestartHunt/iterations:1", "rss_growth_mb"), "MB",
                  "<= 5");
    bench::figure("restart_ms", r.counter("BM_RestartHunt/iterations:1", "restart_ms"), "ms", "<= 50");
    bench::figure("bot_levels_rss_growth_mb",
                  r.counter("BM_BotLevelsBackToBack/iterations:1", "rss_growth_mb"), "MB");
    bench::figure("bot_levels_won", r.counter("BM_BotLevelsBackToBack/iterations:1", "won"), "of 100");
});

}  // namespace
