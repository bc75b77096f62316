// Level 12 of the shipped gameplay scene (three hippos) played by the bot from the briefing to
// the success panel, headless at a 60 Hz frame time: how many frames the machine simulates per
// second, and how many times faster than real time that plays. The scene load is left out. The
// same for each designed level (0 to 9), whose slowest sets the designed levels' figure. Each plays
// its seeds over several times and the fastest round counts: one round of level 12 lasts about a
// fifth of a second, short enough for other work on a shared machine to halve it. Level 12 is
// also played with the figure models taken out at load (every drawing-only part and the bones only
// drawing follows), the zones and everything else the game reads kept: the models' share of the
// headless run.
#include "app/commands.hpp"
#include "app/drawing_only_parts.hpp"
#include "app/headless_runner.hpp"
#include "app/play_session.hpp"
#include "bench/support/figures.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLevel = 12;
constexpr int kFirstDesigned = 0, kLastDesigned = 9;

app::PlayOptions bot_options(int level, const std::filesystem::path& data) {
    app::PlayOptions options;
    options.level = level;
    options.bot = true;
    options.assets = app::assets_folder("");
    options.data_dir = data.string();
    options.settings_in_memory = true;
    return options;
}

std::filesystem::path data_folder() {
    return std::filesystem::temp_directory_path() / ("longshot-bench-play-" + std::to_string(::getpid()));
}

/// The bot plays `level` once a iteration, a new seed each (seeds 1, 2, ... again in every
/// repetition, so repetitions time the same play); the load is left out of the timing.
void play_with_bot(benchmark::State& state, int level) {
    engine::log::set_console_level(engine::log::Level::error);
    const std::filesystem::path data = data_folder();
    app::PlayOptions options = bot_options(level, data);
    double frames = 0.0, simulated = 0.0;
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        options.seed = seed++;
        auto made = app::PlaySession::create(options);
        if (!made) {
            state.SkipWithError(made.error().c_str());
            break;
        }
        std::unique_ptr<app::PlaySession> owned = std::move(made).value();
        app::PlaySession& session = *owned;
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

void BM_DesignedLevelBot(benchmark::State& state) { play_with_bot(state, int(state.range(0))); }
BENCHMARK(BM_DesignedLevelBot)
    ->DenseRange(kFirstDesigned, kLastDesigned)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3);

void BM_Level12Bot(benchmark::State& state) { play_with_bot(state, kLevel); }
BENCHMARK(BM_Level12Bot)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(9);

/// Whether the figures keep their models or are stripped to what the game reads.
enum class Models { kept, taken_out };

constexpr uint64_t kShareSeeds = 4;
constexpr int kShareRounds = 9;

/// One bot win of level 12 for the models' share.
struct Play {
    double cpu_s = std::numeric_limits<double>::infinity();  ///< this thread's, the load left out
    double simulated_s = 0.0;  ///< real seconds the play simulated
    uint64_t frames = 0;
    std::string error{};  ///< why it could not be played; empty when it was
};

double thread_cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

Play play_once(app::PlayOptions options, uint64_t seed, Models models) {
    options.seed = seed;
    auto made = app::PlaySession::create(options);
    if (!made) return Play{.error = made.error()};
    std::unique_ptr<app::PlaySession> session = std::move(made).value();
    // Before the first frame, whose end builds the level from the templates.
    if (models == Models::taken_out) app::remove_drawing_only_parts_of_figures(session->world());
    session->world().step(app::kHeadlessFrameSeconds);
    session->after_frame();
    const uint64_t first = session->frames();
    const double began = session->world().time().real_time();
    const double cpu = thread_cpu_seconds();
    const app::PlayEnd end = app::run_headless(*session);
    Play play{.cpu_s = thread_cpu_seconds() - cpu,
              .simulated_s = session->world().time().real_time() - began,
              .frames = session->frames() - first};
    if (end.result != app::PlayResult::won) play.error = "the bot did not win: " + end.reason;
    return play;
}

// Level 12 on seeds 1 to 4 with the figure models and without, each seed's two plays one after
// the other, so that other work on the machine weighs on both alike; of the rounds, each play's
// fastest counts. Both must play the same frames: the models only draw.
void BM_Level12ModelsShare(benchmark::State& state) {
    engine::log::set_console_level(engine::log::Level::error);
    const std::filesystem::path data = data_folder();
    const app::PlayOptions options = bot_options(kLevel, data);
    Play fastest[2][kShareSeeds];
    std::string error;
    for (auto _ : state)
        for (int round = 0; round < kShareRounds && error.empty(); ++round)
            for (uint64_t seed = 1; seed <= kShareSeeds && error.empty(); ++seed)
                for (Models models : {Models::kept, Models::taken_out}) {
                    Play play = play_once(options, seed, models);
                    error = play.error;
                    Play& best = fastest[int(models)][seed - 1];
                    if (play.cpu_s < best.cpu_s) best = play;
                }
    std::filesystem::remove_all(data);
    double cpu[2] = {0.0, 0.0}, simulated = 0.0;
    for (uint64_t i = 0; i < kShareSeeds && error.empty(); ++i) {
        if (fastest[0][i].frames != fastest[1][i].frames)
            error = "without the models the bot played other frames on seed " + std::to_string(i + 1);
        cpu[0] += fastest[0][i].cpu_s;
        cpu[1] += fastest[1][i].cpu_s;
        simulated += fastest[0][i].simulated_s;
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["with_models_cpu_s"] = cpu[0];
    state.counters["without_models_cpu_s"] = cpu[1];
    state.counters["simulated_s"] = simulated;
}
BENCHMARK(BM_Level12ModelsShare)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    const std::string share = "BM_Level12ModelsShare/iterations:1";
    const double x_with = r.counter(share, "simulated_s") / r.counter(share, "with_models_cpu_s");
    const double x_without = r.counter(share, "simulated_s") / r.counter(share, "without_models_cpu_s");
    bench::figure("level12_without_models_x_realtime", x_without, "x");
    bench::figure("level12_models_share_pct", (x_without / x_with - 1.0) * 100.0, "%", "<= 10");
    bench::figure("game_play_load_ms", r.ns_per_iteration("BM_GamePlayLoad/iterations:10") / 1e6, "ms", "<= 20");
    // Levels the bot cannot win yet (a placeholder) report their error and are left out.
    double slowest = 0.0;
    bool any = false;
    for (int level = kFirstDesigned; level <= kLastDesigned; ++level) {
        const std::string name = "BM_DesignedLevelBot/" + std::to_string(level) + "/iterations:2";
        const double x = r.counter(name, "simulated_s") / (r.ns_per_iteration(name) * 1e-9);
        if (!(x > 0.0)) continue;
        slowest = any ? std::min(slowest, x) : x;
        any = true;
    }
    if (any) bench::figure("slowest_designed_level_x_realtime", slowest, "x", ">= 200");
});

}  // namespace
