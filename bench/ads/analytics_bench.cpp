#include "bench/support/bench_folder.hpp"
#include "bench/support/figures.hpp"
#include "engine/io/io.hpp"
#include "kits/ads/ads.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

using bench::BenchFolder;

/// Event names as the game sends them (about 30 bytes).
const std::vector<std::string>& names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> out = {"level_started_Play _MainMenu", "level_started_Rate _MainMenu"};
        for (int level = 0; level < 12; ++level) {
            out.push_back("level_started_Select_Level_No_" + std::to_string(level));
            out.push_back("level_started_GamePlay_Restart_" + std::to_string(level));
        }
        return out;
    }();
    return n;
}

/// Bytes handed to write() by this process so far (the kernel's count); 0 where unknown.
double bytes_written() {
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

/// A world with its data folder and the analytics service, the events log holding `bytes` of
/// earlier events.
struct Session {
    engine::World world;
    ads::Analytics* analytics = nullptr;

    Session(const std::filesystem::path& folder, std::size_t bytes) {
        std::string log;
        for (std::size_t i = 0; log.size() < bytes; ++i) log += names()[i % names().size()] + "\n";
        std::ofstream(folder / std::string(ads::Analytics::kLogFileName), std::ios::binary) << log;
        world.add_subsystem<engine::Io>(
            engine::IoSettings{.data_dir = folder.string(), .settings_in_memory = true});
        analytics = &world.add_subsystem<ads::Analytics>(world);
    }
};

// Each iteration sends one event. The log starts at range(0) KiB and is put back to that size
// every range(1) events, outside the timing. The empty log is put back every 256 events (8 KiB
// of them), so it stays near empty; the 200 KiB log every 4096 events (about 128 KiB of them,
// the room a trim makes), so it passes the 256 KiB limit once per batch and its figure carries
// the trims at the rate a full log pays them.
void BM_EventsLog(benchmark::State& state) {
    const std::size_t start_bytes = std::size_t(state.range(0)) << 10;
    const auto batch = std::size_t(state.range(1));
    BenchFolder folder("ads");
    auto session = std::make_unique<Session>(folder.path(), start_bytes);
    double written = 0;
    double mark = bytes_written();
    std::size_t i = 0;
    for (auto _ : state) {
        session->analytics->log_event(names()[i % names().size()]);
        if (++i % batch == 0) {
            state.PauseTiming();
            written += bytes_written() - mark;
            session.reset();
            session = std::make_unique<Session>(folder.path(), start_bytes);
            mark = bytes_written();
            state.ResumeTiming();
        }
    }
    written += bytes_written() - mark;
    state.counters["written_bytes_per_event"] = written / double(std::max<std::size_t>(i, 1));
}
// Each is repeated and the fastest taken: the events share the disk with whatever else runs.
BENCHMARK(BM_EventsLog)->Args({0, 256})->Args({200, 4096})->MinTime(0.3)->Repetitions(5);

// Each iteration sends one event to a service without a data folder, so only memory is paid.
// range(0) events are kept before the timing: 0 (the list is cleared every 256 events, which
// frees one name per event as dropping the oldest does) or the full list.
void BM_EventsInMemory(benchmark::State& state) {
    engine::World world;
    auto& analytics = world.add_subsystem<ads::Analytics>(world);
    const auto kept = std::size_t(state.range(0));
    for (std::size_t i = 0; i < kept; ++i) analytics.log_event(names()[i % names().size()]);
    std::size_t i = 0;
    for (auto _ : state) {
        analytics.log_event(names()[i % names().size()]);
        if (++i % 256 == 0 && kept == 0) analytics.clear();
    }
}
BENCHMARK(BM_EventsInMemory)->Arg(0)->Arg(ads::Analytics::kMaxKeptEvents)->MinTime(0.3)->Repetitions(5);

BENCH_FIGURES([](const bench::Results& r) {
    const char* empty = "BM_EventsLog/0/256/min_time:0.300";
    const char* full = "BM_EventsLog/200/4096/min_time:0.300";
    bench::figure("events_log_ratio_200k", r.ns_per_iteration(full) / r.ns_per_iteration(empty), "x",
                  "<= 1.5");
    // What wears flash: bytes handed to the kernel per event. A trim to half the limit rewrites
    // about one event's bytes per event, so about 2.
    const char* bytes = "written_bytes_per_event";
    bench::figure("events_log_written_ratio_200k", r.counter(full, bytes) / r.counter(empty, bytes), "x",
                  "<= 2.5");
    // Dropping the oldest of a full list costs what an event costs with an empty one.
    bench::figure("events_memory_full_over_empty",
                  r.ns_per_iteration("BM_EventsInMemory/10000/min_time:0.300") /
                      r.ns_per_iteration("BM_EventsInMemory/0/min_time:0.300"),
                  "x", "<= 1.5");
});

}  // namespace
