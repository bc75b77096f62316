// Load time of a large scene file: 10,000 objects with three components each, fields of the
// usual kinds and references by id. The figure is per 1,000 objects.
#include "bench/support/figures.hpp"
#include "engine/data/data.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

struct Mover : Component {
    float speed = 0;
    Vec3 direction{};
    std::vector<float> stops;
    // The names given here are the keys object_text writes under "fields", so a renamed field must
    // change in both places.
    static void declare(Declaration<Mover>& type) {
        type.field("speed", &Mover::speed).field("direction", &Mover::direction).field("stops", &Mover::stops);
    }
};
struct Health : Component {
    int points = 0;
    std::string label;
    bool armoured = false;
    static void declare(Declaration<Health>& type) {
        type.field("points", &Health::points).field("label", &Health::label).field("armoured", &Health::armoured);
    }
};
// Holds the two kinds of reference the scene text uses: target names an object by id alone, health
// names an id plus the component type on that object.
struct Watcher : Component {
    Handle<SceneObject> target;
    Handle<Health> health;
    Color tint;
    static void declare(Declaration<Watcher>& type) {
        type.field("target", &Watcher::target).field("health", &Watcher::health).field("tint", &Watcher::tint);
    }
};

// Must run before parsing, because the text refers to components by these names. Both benchmarks
// call it at the start of each run, so the same names are registered repeatedly within one
// process.
void declare() {
    register_type<Mover>("Mover");
    register_type<Health>("Health");
    register_type<Watcher>("Watcher");
}

// Ids are the index plus one. With a children list the text ends inside an open "children" array,
// and the caller has to close both the array and the object; otherwise the object is complete.
std::string object_text(int index, bool with_children_list) {
    const std::string id = std::to_string(index + 1);
    // Object 0 has no predecessor and refers to itself, id 1. Index 5 has id 6 and refers to id 5.
    const std::string watched = std::to_string(index == 0 ? 1 : index);
    return "{\"id\": " + id + ", \"name\": \"Object" + id + "\", \"pose\": {\"position\": [" +
           std::to_string(index) + ", 0, 1], \"rotation\": [0, 45, 0]}, \"components\": [" +
           "{\"type\": \"Mover\", \"fields\": {\"speed\": 2.5, \"direction\": [0, 0, 1], \"stops\": [1, 2, 3]}}, " +
           "{\"type\": \"Health\", \"fields\": {\"points\": 100, \"label\": \"deer\", \"armoured\": false}}, " +
           "{\"type\": \"Watcher\", \"fields\": {\"target\": {\"ref\": " + watched +
           "}, \"health\": {\"ref\": " + watched + ", \"component\": \"Health\"}, \"tint\": [1, 0.5, 0.5, 1]}}]" +
           (with_children_list ? ", \"children\": [" : "}");
}

/// Objects in groups of ten, nine children under each root; each watches the one before it.
std::string scene_text(int objects) {
    // The root of each group leaves its children array open, so "]}" is added when the next group
    // starts or after the loop. For 20 objects, index 0 opens a group, 1 follows without a comma,
    // 2 to 9 are preceded by one, and 10 first closes the earlier group. The closing text assumes
    // at least one object.
    std::string out = "{\"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        const int in_group = i % 10;
        if (in_group == 0 && i > 0) out += "]},\n";
        if (in_group > 1) out += ", ";
        out += object_text(i, in_group == 0);
    }
    out += "]}\n]}\n";
    return out;
}

// The file read is left out: parse (JSON and field kinds) and build (objects, components, fields).
void BM_SceneLoad(benchmark::State& state) {
    declare();
    const std::string text = scene_text(int(state.range(0)));
    for (auto _ : state) {
        // Creating the world, and destroying it further down, happen with the clock stopped, so
        // neither counts as load time.
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        Report report;
        // The document lives until the end of the loop body, after timing has resumed, so its
        // release is included in the measurement.
        auto doc = parse_document(text, "bench.json", LoadLimits{}, report, ExpectedDocument::scene);
        if (!doc) {
            state.SkipWithError(report.lines().front().c_str());
            break;
        }
        build_document(*doc, world->scene(), report);
        benchmark::DoNotOptimize(world->scene().object_count());
        state.PauseTiming();
        if (!report.ok()) state.SkipWithError(report.lines().front().c_str());
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneLoad)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SceneParse(benchmark::State& state) {
    declare();
    const std::string text = scene_text(int(state.range(0)));
    for (auto _ : state) {
        // A new report per iteration keeps messages from piling up across parses.
        Report report;
        auto doc = parse_document(text, "bench.json", LoadLimits{}, report, ExpectedDocument::scene);
        benchmark::DoNotOptimize(doc.get());
    }
}
BENCHMARK(BM_SceneParse)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCH_FIGURES([](const bench::Results& r) {
    // Scales the time for 10,000 objects to 1,000, a factor of 0.1: a 100 ms load is reported as
    // 10 ms, the limit. It must follow the Arg of the two benchmarks.
    const double per_1000 = 1000.0 / 10000.0;
    bench::figure("scene_load_ms_per_1000", r.ns_per_iteration("BM_SceneLoad/10000") / 1e6 * per_1000,
                  "ms", "<= 10");
    bench::figure("scene_parse_ms_per_1000", r.ns_per_iteration("BM_SceneParse/10000") / 1e6 * per_1000,
                  "ms");
});

}  // namespace
