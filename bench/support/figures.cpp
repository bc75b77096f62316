#include "bench/support/figures.hpp"

#include "bench/support/bench_folder.hpp"
#include "engine/core/engine_context.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace bench {
namespace {

struct Measured {
    double ns_per_iteration = std::numeric_limits<double>::quiet_NaN();
    std::map<std::string, double> counters;
};

std::map<std::string, Measured, std::less<>>& measured() {
    static std::map<std::string, Measured, std::less<>> m;
    return m;
}

std::vector<std::function<void(const Results&)>>& makers() {
    static std::vector<std::function<void(const Results&)>> m;
    return m;
}

/// Shows the usual console table and keeps every run's numbers for the figures.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            // Repetitions of a benchmark share its name, without the "repeats:N" part.
            benchmark::BenchmarkName name = run.run_name;
            name.repetitions.clear();
            Measured& m = measured()[name.str()];
            // CPU time is steadier than wall time on a shared machine, and most workloads are
            // single-threaded. A benchmark declared in real time (a frame that waits for the
            // renderer's own threads, a write that waits for the disk) spends time this thread
            // does not count, so its figure reads the wall clock. Of repeated runs the fastest
            // counts: what other work on the machine adds only ever slows a run down.
            const double ns = (reads_wall_clock(run) ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) *
                              multiplier(run.time_unit);
            if (!(m.ns_per_iteration <= ns)) m.ns_per_iteration = ns;
            for (const auto& [name, c] : run.counters) m.counters[name] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    /// Whether the benchmark was declared `UseRealTime()` or `UseManualTime()`.
    static bool reads_wall_clock(const Run& run) { return !run.run_name.time_type.empty(); }
    static double multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            default: return 1.0;
        }
    }
};

}  // namespace

double Results::ns_per_iteration(std::string_view benchmark) const {
    auto it = measured().find(benchmark);
    return it == measured().end() ? std::numeric_limits<double>::quiet_NaN()
                                  : it->second.ns_per_iteration;
}

double Results::counter(std::string_view benchmark, std::string_view counter) const {
    auto it = measured().find(benchmark);
    if (it == measured().end()) return std::numeric_limits<double>::quiet_NaN();
    auto c = it->second.counters.find(std::string(counter));
    return c == it->second.counters.end() ? std::numeric_limits<double>::quiet_NaN() : c->second;
}

void figure(std::string_view name, double value, std::string_view unit, std::string_view goal) {
    std::printf("figure %.*s = %.3g %.*s (%s%.*s)\n", int(name.size()), name.data(), value,
                int(unit.size()), unit.data(), goal.empty() ? "report" : "goal ", int(goal.size()),
                goal.data());
}

bool add_figures(std::function<void(const Results&)> make) {
    makers().push_back(std::move(make));
    return true;
}

}  // namespace bench

int main(int argc, char** argv) {
    // Any session that names no data folder of its own writes here, never into the player's.
    std::optional<bench::BenchFolder> data;
    if (!std::getenv("LONGSHOT_DATA")) {
        data.emplace("program");
        if (!data->path().empty()) ::setenv("LONGSHOT_DATA", data->path().c_str(), 1);
    }
    engine::EngineContext context;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    bench::Results results;
    for (const auto& make : bench::makers()) make(results);
    benchmark::Shutdown();
    return 0;
}
