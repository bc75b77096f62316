// The `sniper` program itself started on level 12 headless with the bot, as a player's device or
// a test would start it: wall-clock time from the process start to the end of the level's first
// frame (--seconds 0.01: the run ends once the first 1/60 s frame has run), and to the end of the whole level. The data folder is kept between
// runs, as a player's is (the navigation mesh stored by the first run is read by the next), and
// a first run on a fresh data folder is measured too.
#include "bench/support/figures.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path data_folder(const char* what) {
    return fs::temp_directory_path() / ("longshot-bench-start-" + std::string(what) + "-" + std::to_string(::getpid()));
}

/// Runs sniper with `args`, its output discarded; the exit status, or -1 when it could not run.
/// Adds the processor time it took (user and system) to `cpu_seconds`.
int run_sniper(const std::vector<std::string>& args, double& cpu_seconds) {
    std::vector<std::string> all{LONGSHOT_SNIPER};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    cpu_seconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WEXITSTATUS(status);
}

std::vector<std::string> level12(const fs::path& data, bool first_frame_only) {
    std::vector<std::string> args{"play",   "--headless", "--level",    "12",
                                  "--bot",  "--seed",     "7",          "--data-dir",
                                  data.string(), "--assets", LONGSHOT_ASSETS};
    if (first_frame_only) args.insert(args.end(), {"--seconds", "0.01"});
    return args;
}

/// Wall-clock milliseconds of the fastest run of `args` (expecting `status`), in the counter "ms",
/// as repeated runs count here (a loaded machine only adds to a run), and of the mean in
/// "mean_ms"; mean processor milliseconds, which a loaded machine changes less, in "cpu_ms".
void timed_runs(benchmark::State& state, const fs::path& data, bool first_frame_only, int status,
                bool fresh_folder_each_run) {
    using Clock = std::chrono::steady_clock;
    fs::remove_all(data);
    // The first run leaves the data folder as a player's is after one start.
    double cpu = 0;
    if (!fresh_folder_each_run && run_sniper(level12(data, first_frame_only), cpu) != status) {
        state.SkipWithError("sniper did not end as expected");
        return;
    }
    Clock::duration total{};
    Clock::duration fastest = Clock::duration::max();
    cpu = 0;
    for (auto _ : state) {
        if (fresh_folder_each_run) fs::remove_all(data);
        const auto t0 = Clock::now();
        const int got = run_sniper(level12(data, first_frame_only), cpu);
        const Clock::duration took = Clock::now() - t0;
        total += took;
        fastest = std::min(fastest, took);
        if (got != status) {
            state.SkipWithError("sniper did not end as expected");
            break;
        }
    }
    fs::remove_all(data);
    using Ms = std::chrono::duration<double, std::milli>;
    state.counters["ms"] = Ms(fastest).count();
    state.counters["mean_ms"] = Ms(total).count() / double(state.iterations());
    state.counters["cpu_ms"] = cpu * 1e3 / double(state.iterations());
}

void BM_StartLevel12(benchmark::State& state) { timed_runs(state, data_folder("start"), true, 3, false); }
void BM_StartLevel12FreshData(benchmark::State& state) { timed_runs(state, data_folder("fresh"), true, 3, true); }
void BM_PlayLevel12Process(benchmark::State& state) { timed_runs(state, data_folder("play"), false, 0, false); }

BENCHMARK(BM_StartLevel12)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartLevel12FreshData)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayLevel12Process)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCH_FIGURES([](const bench::Results& r) {
    bench::figure("level_start_ms", r.counter("BM_StartLevel12/iterations:10", "ms"), "ms", "<= 60");
    bench::figure("level_start_mean_ms", r.counter("BM_StartLevel12/iterations:10", "mean_ms"), "ms");
    bench::figure("level_start_cpu_ms", r.counter("BM_StartLevel12/iterations:10", "cpu_ms"), "ms");
    bench::figure("level_start_fresh_data_ms", r.counter("BM_StartLevel12FreshData/iterations:5", "ms"), "ms");
    bench::figure("level12_process_ms", r.counter("BM_PlayLevel12Process/iterations:5", "ms"), "ms", "<= 120");
    bench::figure("level12_process_mean_ms", r.counter("BM_PlayLevel12Process/iterations:5", "mean_ms"), "ms");
});

}  // namespace
