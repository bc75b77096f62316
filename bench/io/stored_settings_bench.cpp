#include "bench/support/bench_folder.hpp"
#include "bench/support/figures.hpp"
#include "engine/core/log.hpp"
#include "engine/io/io.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::BenchFolder;

const std::vector<std::string>& keys() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out = {"Coins", "Unlocked", "Diamonds", "Gems", "CurrentMission"};
        for (int gun = 1; gun <= 9; ++gun) out.push_back("Gun" + std::to_string(gun));
        return out;
    }();
    return k;
}

// Each iteration is one durable write (one committed transaction), as the game makes them:
// a balance read followed by the write of the sum, over the game's own keys. The counters also
// show p50, p99.9 and the longest write, where checkpoints would show up if they ran here.
void BM_SettingsWrite(benchmark::State& state) {
    BenchFolder folder("io");
    engine::StoredSettings settings(folder.path());
    if (!settings.is_persistent()) state.SkipWithError("no persistent store");
    std::vector<double> latencies_us;
    latencies_us.reserve(1 << 20);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& key = keys()[i++ % keys().size()];
        auto start = std::chrono::steady_clock::now();
        settings.set_int(key, settings.get_int(key) + 1);
        auto stop = std::chrono::steady_clock::now();
        latencies_us.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    std::sort(latencies_us.begin(), latencies_us.end());
    if (!latencies_us.empty()) {
        std::size_t p99 = std::min(latencies_us.size() - 1, latencies_us.size() * 99 / 100);
        state.counters["p99_us"] = latencies_us[p99];
        state.counters["p50_us"] = latencies_us[latencies_us.size() / 2];
        std::size_t p999 = std::min(latencies_us.size() - 1, latencies_us.size() * 999 / 1000);
        state.counters["p999_us"] = latencies_us[p999];
        state.counters["max_us"] = latencies_us.back();
    }
    state.counters["writes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SettingsWrite)->MinTime(1.0)->UseRealTime();

// A read of a stored integer, for comparison with the write.
void BM_SettingsRead(benchmark::State& state) {
    BenchFolder folder("io");
    engine::StoredSettings settings(folder.path());
    for (const auto& key : keys()) settings.set_int(key, 5);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(settings.get_int(keys()[i++ % keys().size()]));
}
BENCHMARK(BM_SettingsRead)->UseRealTime();

BENCH_FIGURES([](const bench::Results& r) {
    const char* write = "BM_SettingsWrite/min_time:1.000/real_time";
    bench::figure("settings_writes_per_s", r.counter(write, "writes_per_s"), "writes/s");
    bench::figure("settings_write_p99_us", r.counter(write, "p99_us"), "us", "<= 100");
});

}  // namespace
