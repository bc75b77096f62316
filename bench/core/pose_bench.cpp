// World pose reads of transforms five levels deep: a clean read returns the cached pose, a read
// after the root moved recomputes the chain once.
#include "bench/support/figures.hpp"
#include "engine/core/core.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The root counts as a level: the nesting loop runs from 1 to 4, so the leaf is the fifth
// transform in its chain.
constexpr int kDepth = 5;
constexpr int kChains = 64;

/// Chains of objects, each nested `kDepth` levels below a turned, scaled root.
struct Chains {
    Chains() {
        for (int c = 0; c < kChains; ++c) {
            engine::SceneObject* at = &world.create_object("root");
            roots.push_back(at);
            at->transform().set_pose({float(c), 0, 0}, engine::euler({0, float(c), 0}));
            at->transform().set_local_scale({1.5f, 1.5f, 1.5f});
            for (int level = 1; level < kDepth; ++level) {
                at = &world.create_object("level", at);
                at->transform().set_local_position({0, 0.5f, 0.25f});
                at->transform().set_local_euler_angles({5, 10, 0});
            }
            leaves.push_back(&at->transform());
        }
    }
    // The world is declared first and so destroyed last. The two vectors hold plain pointers to
    // objects the world created and own nothing.
    engine::World world;
    std::vector<engine::SceneObject*> roots;
    std::vector<const engine::Transform*> leaves;
};

void BM_PoseReadClean(benchmark::State& state) {
    Chains chains;
    for (auto _ : state) {
        for (const engine::Transform* t : chains.leaves) {
            benchmark::DoNotOptimize(t->position());
            benchmark::DoNotOptimize(t->rotation());
        }
    }
    // An item is one leaf, covering both its position and its rotation read.
    state.SetItemsProcessed(state.iterations() * kChains);
}

void BM_PoseReadAfterRootMoved(benchmark::State& state) {
    Chains chains;
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        // x grows between iterations, so each root gets a changed position and the leaf reads
        // below have a moved ancestor. These 64 writes are inside the timed loop and count towards
        // the figure.
        for (engine::SceneObject* root : chains.roots) root->transform().set_local_position({x, 0, 0});
        for (const engine::Transform* t : chains.leaves) {
            benchmark::DoNotOptimize(t->position());
            benchmark::DoNotOptimize(t->rotation());
        }
    }
    state.SetItemsProcessed(state.iterations() * kChains);
}

BENCHMARK(BM_PoseReadClean);
BENCHMARK(BM_PoseReadAfterRootMoved);

BENCH_FIGURES([](const bench::Results& r) {
    // One iteration visits all 64 leaves, so the time is divided by kChains: 320 ns per iteration
    // gives 5 ns, the limit.
    bench::figure("pose_read_ns_depth5", r.ns_per_iteration("BM_PoseReadClean") / kChains, "ns", "<= 5");
    bench::figure("pose_read_moved_ns_depth5", r.ns_per_iteration("BM_PoseReadAfterRootMoved") / kChains,
                  "ns");
});

}  // namespace
