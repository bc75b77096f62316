// Cost of moving navigation agents for one frame, per agent, on a field with pillars. Agents that
// arrive are sent back the other way, so re-planning is part of the cost, as in play.
#include "bench/support/figures.hpp"
#include "engine/nav/nav.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Half the side of the square ground, which therefore spans 100 by 100 units around the origin.
constexpr float kHalf = 50.0f;

using Triangles = std::vector<engine::Vec3>;

// Two triangles sharing the diagonal from a to c, both wound so that their normals point up (+y).
Triangles ground() {
    const engine::Vec3 a{-kHalf, 0, -kHalf}, b{-kHalf, 0, kHalf}, c{kHalf, 0, kHalf}, d{kHalf, 0, -kHalf};
    return {a, b, c, a, c, d};
}

// A box's six faces, wound to face out.
void add_box(Triangles& t, engine::Vec3 lo, engine::Vec3 hi) {
    // Corners 0 to 3 lie on the lo.z side and 4 to 7 on the hi.z side, in the same order around;
    // the face table below indexes them.
    const engine::Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                               {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                               {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3},
                             {1, 2, 6, 5}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    // Each face is split along the diagonal from its first to its third corner, giving 12
    // triangles or 36 vertices per box.
    for (const auto& f : faces)
        t.insert(t.end(), {p[f[0]], p[f[1]], p[f[2]], p[f[0]], p[f[2]], p[f[3]]});
}

Triangles pillar_field() {
    Triangles t = ground();
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j) {
            // A 9 by 9 grid of pillars, 2 wide and 3 tall, with 8 between neighbours. The shift by
            // 5 puts the first column at x = -35, which leaves the starting line at x = -45 clear.
            const float x = static_cast<float>(i) * 10.0f + 5.0f, z = static_cast<float>(j) * 10.0f;
            add_box(t, {x - 1.0f, 0, z - 1.0f}, {x + 1.0f, 3, z + 1.0f});
        }
    return t;
}

void BM_NavAgents(benchmark::State& state) {
    engine::World world;
    auto& nav = world.add_subsystem<engine::NavigationSystem>();
    // The mesh has to exist before the agents below are given destinations to plan for.
    if (!nav.build(pillar_field())) {
        state.SkipWithError("navigation mesh did not build");
        return;
    }
    std::vector<engine::NavAgent*> agents;
    std::vector<engine::Vec3> ends;
    engine::Random& rng = world.random();
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto& o = world.create_object("agent");
        // The range stays 5 units inside the edge of the ground.
        const float z = rng.range(-45.0f, 45.0f);
        o.transform().set_position({-45.0f, 0, z});
        auto& agent = o.add<engine::NavAgent>();
        agents.push_back(&agent);
        ends.push_back({45.0f, 0, rng.range(-45.0f, 45.0f)});
        agent.set_destination(ends.back());
    }
    world.step(kFrame);  // sets the frame time the benchmark keeps using
    for (auto _ : state) {
        // Called directly instead of through world.step, so the rest of the world's frame work is
        // not timed.
        nav.frame(world);
        for (std::size_t i = 0; i < agents.size(); ++i)
            if (agents[i]->has_arrived()) {
                // Only x changes sign, so after the first crossing an agent shuttles between (45,
                // z) and (-45, z) of its destination, not back to its own starting z.
                ends[i].x = -ends[i].x;
                agents[i]->set_destination(ends[i]);
            }
        benchmark::ClobberMemory();
    }
    state.counters["agents"] = static_cast<double>(agents.size());
}

BENCHMARK(BM_NavAgents)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCH_FIGURES([](const bench::Results& r) {
    // The frame time is shared among 200 agents and turned from ns into us: 400,000 ns per frame
    // gives 2 us per agent.
    bench::figure("nav_us_per_agent_200", r.ns_per_iteration("BM_NavAgents/200") / 200.0 / 1000.0,
                  "us");
});

}  // namespace
