// Per-frame callback cost of components beside a plain loop of virtual calls over as many
// objects, in the same run.
#include "bench/support/figures.hpp"
#include "engine/core/core.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Each frame step adds to this global, which gives the calls a visible effect so the optimiser
// cannot drop them.
int g_sink = 0;

// Four component types, mixed in scene order, each with a trivial frame step.
struct A : engine::Component { void on_frame() override { ++g_sink; } };
struct B : engine::Component { void on_frame() override { g_sink += 2; } };
struct C : engine::Component { void on_frame() override { g_sink += 3; } };
struct D : engine::Component { void on_frame() override { g_sink += 4; } };
// A type without a frame step, which must cost nothing per frame.
struct Still : engine::Component {};

// The baseline repeats the four step bodies above behind a plain virtual call. Keep both sets
// equal, or the ratio would compare different work.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void on_frame() = 0;
};
struct PA : PlainBase { void on_frame() override { ++g_sink; } };
struct PB : PlainBase { void on_frame() override { g_sink += 2; } };
struct PC : PlainBase { void on_frame() override { g_sink += 3; } };
struct PD : PlainBase { void on_frame() override { g_sink += 4; } };

// Each object gets one stepping component and one Still, so 1000 objects hold 2000 components of
// which 1000 have a step. Four neighbouring objects add 1 + 2 + 3 + 4 = 10, so a frame over 1000
// objects adds 2500 to the sink.
void BM_ComponentFrame(benchmark::State& state) {
    engine::World world;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto& o = world.create_object("o");
        switch (i % 4) {
            case 0: o.add<A>(); break;
            case 1: o.add<B>(); break;
            case 2: o.add<C>(); break;
            default: o.add<D>(); break;
        }
        o.add<Still>();
    }
    // One step runs before the timing, so work the world does only on its first step stays out of
    // the figure.
    world.step(kFrame);
    for (auto _ : state) {
        world.step(kFrame);
        // Forces pending writes out to memory, so the sink's updates cannot be merged across
        // iterations.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(g_sink);
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int64_t i = 0; i < state.range(0); ++i) {
        // Uses the same interleaving by index as the component benchmark, so both sides switch
        // between overrides in the same order.
        switch (i % 4) {
            case 0: objects.push_back(std::make_unique<PA>()); break;
            case 1: objects.push_back(std::make_unique<PB>()); break;
            case 2: objects.push_back(std::make_unique<PC>()); break;
            default: objects.push_back(std::make_unique<PD>()); break;
        }
    }
    for (auto _ : state) {
        for (auto& o : objects) o->on_frame();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(g_sink);
}

// The sizes become part of the benchmark names, such as "BM_ComponentFrame/1000", which the
// figures below look up. Change them in both places.
BENCHMARK(BM_ComponentFrame)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000);

BENCH_FIGURES([](const bench::Results& r) {
    for (const char* n : {"1000", "10000", "100000"}) {
        const std::string arg = n;
        // Both sides handle the same number of objects per iteration, so the times divide
        // directly: 12 µs against 10 µs gives 1.2, just within the 10k goal.
        const double ratio = r.ns_per_iteration("BM_ComponentFrame/" + arg) /
                             r.ns_per_iteration("BM_PlainVirtualLoop/" + arg);
        const std::string label = arg == "1000" ? "1k" : arg == "10000" ? "10k" : "100k";
        const char* goal = label == "10k" ? "<= 1.2" : label == "100k" ? "<= 2" : "";
        bench::figure("frame_loop_ratio_" + label, ratio, "x", goal);
    }
});

}  // namespace
