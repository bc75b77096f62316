// Building the navigation mesh of a valley the size of the gameplay scene's (480 x 700 m, ground
// sampled every 10 m, low swells rising into steep flanks), with the engine's default 0.25 m
// cells and with the 1 m cells (and the climb that walks the same slopes) the scene sets.
#include "bench/support/figures.hpp"
#include "engine/nav/nav.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Triangles = std::vector<engine::Vec3>;

constexpr int kColumns = 49, kRows = 71;
constexpr float kSpacing = 10.0f;

float height(float x, float z) {
    const float swell = 0.5f * std::sin(x / 61.0f) * std::cos(z / 83.0f) + 0.3f * std::sin(z / 47.0f);
    const float flank = std::clamp((std::abs(x - 240.0f) - 175.0f) / 60.0f, 0.0f, 1.0f);
    return swell + 38.0f * flank * flank * (3.0f - 2.0f * flank);
}

Triangles valley() {
    Triangles t;
    const auto at = [](int i, int j) {
        const float x = static_cast<float>(i) * kSpacing, z = static_cast<float>(j) * kSpacing;
        return engine::Vec3{x, height(x, z), z};
    };
    // Wound to face up, as physics winds static ground.
    for (int j = 0; j + 1 < kRows; ++j)
        for (int i = 0; i + 1 < kColumns; ++i) {
            const engine::Vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            t.insert(t.end(), {a, b, c, a, c, d});
        }
    return t;
}

void build(benchmark::State& state, const engine::NavMeshSettings& settings) {
    const Triangles ground = valley();
    engine::NavMesh mesh;
    for (auto _ : state) {
        if (!mesh.build(ground, settings)) {
            state.SkipWithError("the valley's navigation mesh did not build");
            return;
        }
    }
    state.counters["polygons"] = static_cast<double>(mesh.polygon_count());
}

void BM_NavBuildValleyFine(benchmark::State& state) { build(state, {}); }
void BM_NavBuildValleyCoarse(benchmark::State& state) {
    build(state, {.cell_size = 1.0f, .agent_max_climb = 1.6f});
}

BENCHMARK(BM_NavBuildValleyFine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NavBuildValleyCoarse)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCH_FIGURES([](const bench::Results& r) {
    bench::figure("nav_build_fine_over_coarse",
                  r.ns_per_iteration("BM_NavBuildValleyFine/iterations:3") /
                      r.ns_per_iteration("BM_NavBuildValleyCoarse/iterations:10"),
                  "x", ">= 8");
});

}  // namespace
