// Heap bytes of an empty scene object with one component, counted by replacing the global
// allocation functions in this program.
#include "bench/support/figures.hpp"
#include "engine/core/core.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocated{0};
}

// The replacements pair malloc with free on purpose; the compiler cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocated += static_cast<long long>(size);
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Empty : engine::Component {};

void BM_ObjectBytes(benchmark::State& state) {
    constexpr int kObjects = 10000;
    double bytes = 0;
    for (auto _ : state) {
        engine::World world;
        world.create_object("warm").add<Empty>();
        const long long before = g_allocated;
        for (int i = 0; i < kObjects; ++i) world.create_object("object").add<Empty>();
        bytes = double(g_allocated - before) / kObjects;
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_ObjectBytes)->Iterations(3);

BENCH_FIGURES([](const bench::Results& r) {
    bench::figure("object_bytes", r.counter("BM_ObjectBytes/iterations:3", "bytes"), "bytes");
});

}  // namespace
