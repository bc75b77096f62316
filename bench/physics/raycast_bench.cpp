// Ray casts through the physics facade beside the same casts on a plain Bullet world holding the
// same boxes, in the same run: the facade must stay thin on the hot path.
#include "bench/support/figures.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// Rays in one batch. Each iteration of the ray benchmarks casts the whole batch, so their times
// are per 1024 rays, not per ray.
constexpr int kRays = 1024;
constexpr float kRayLength = 300.0f;

// size holds full edge lengths; RawScene halves them for Bullet.
struct Placed {
    engine::Vec3 position;
    engine::Vec3 size;
    engine::Quat rotation;
};

// direction has unit length, which is what makes origin + direction * kRayLength the correct end
// point for the raw casts.
struct Ray {
    engine::Vec3 origin;
    engine::Vec3 direction;
};

/// Boxes scattered over a square sized so that density stays alike for every count.
std::vector<Placed> layout(int count) {
    // The fixed seed gives both scenes identical boxes for the same count. The draws sit in braced
    // lists, which are evaluated left to right, so their order is fixed too.
    engine::Random random(7);
    // The side is 10 * sqrt(count), so the area is 100 square units per box: half is about 158 for
    // 1,000 boxes and about 1,118 for 50,000.
    const float half = 5.0f * std::sqrt(static_cast<float>(count));
    std::vector<Placed> out;
    for (int i = 0; i < count; ++i)
        out.push_back({{random.range(-half, half), random.range(0.0f, 20.0f), random.range(-half, half)},
                       {random.range(0.5f, 4.0f), random.range(0.5f, 8.0f), random.range(0.5f, 4.0f)},
                       engine::angle_axis(random.range(0.0f, 360.0f), engine::axis::up)});
    return out;
}

// count is the number of boxes, not of rays. It only sizes the square so that rays start over the
// same area as layout(count); the list always holds kRays entries.
std::vector<Ray> rays(int count) {
    engine::Random random(11);
    const float half = 5.0f * std::sqrt(static_cast<float>(count));
    std::vector<Ray> out;
    for (int i = 0; i < kRays; ++i) {
        engine::Vec3 d = random.inside_unit_sphere();
        d.y *= 0.2f;  // mostly along the ground, like aim and bullet rays
        // The small z offset keeps a zero draw from being normalised as a zero vector; it would
        // become +z instead.
        out.push_back({{random.range(-half, half), random.range(1.0f, 15.0f), random.range(-half, half)},
                       engine::normalized(d + engine::Vec3(0, 0, 1e-3f))});
    }
    return out;
}

/// The boxes as scene objects with colliders, after the first physics steps have settled them.
struct FacadeScene {
    // Binding the reference here relies on world being declared before physics, since members are
    // initialised in declaration order.
    explicit FacadeScene(int count) : physics(world.add_subsystem<engine::Physics>()) {
        for (const Placed& p : layout(count)) {
            engine::SceneObject& o = world.create_object("box");
            o.transform().set_pose(p.position, p.rotation);
            o.add<engine::BoxCollider>().set_size(p.size);
        }
        // RawScene runs the same number of collision passes, so both sides are measured after
        // equal preparation.
        for (int i = 0; i < 4; ++i) world.step(1.0 / 60);
    }
    engine::World world;
    engine::Physics& physics;
};

/// The same boxes in a plain Bullet collision world, put through as many broadphase updates.
struct RawScene {
    // The world keeps pointers to the dispatcher, broadphase and configuration, so all three are
    // declared before it and outlive it.
    explicit RawScene(int count) : world(&dispatcher, &broadphase, &config) {
        for (const Placed& p : layout(count)) {
            // btBoxShape takes half extents, hence the factor 0.5.
            auto& shape = shapes.emplace_back(std::make_unique<btBoxShape>(
                btVector3(p.size.x * 0.5f, p.size.y * 0.5f, p.size.z * 0.5f)));
            auto& o = objects.emplace_back(std::make_unique<btCollisionObject>());
            // Bullet does not take ownership of the shape; the shapes vector keeps it alive for as
            // long as the scene exists.
            o->setCollisionShape(shape.get());
            // The transform must be set before the object is added, because adding it computes the
            // bounding box for the broadphase from the current transform.
            o->setWorldTransform(btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                                             btVector3(p.position.x, p.position.y, p.position.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // Static objects are masked out against each other, so overlapping boxes create no
            // pairs. Rays still find them, since a ray callback uses the default filter group,
            // which this mask accepts.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        // Each pass refreshes the bounding boxes and lets the broadphase do a round of its
        // incremental tree upkeep.
        for (int i = 0; i < 4; ++i) world.performDiscreteCollisionDetection();
    }
    // Objects are declared after the world and so destroyed before it. Removing them first keeps
    // the world's destructor from touching objects that are already gone.
    ~RawScene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

btVector3 bt(engine::Vec3 v) { return {v.x, v.y, v.z}; }

void BM_RayFacade(benchmark::State& state) {
    FacadeScene scene(static_cast<int>(state.range(0)));
    const auto list = rays(static_cast<int>(state.range(0)));
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : list) {
            if (const auto hit = scene.physics.raycast(r.origin, r.direction, {.max_distance = kRayLength})) {
                ++hits;
                benchmark::DoNotOptimize(hit->collider);
            }
        }
    }
    // Average hits per batch, at most 1024. BM_RayRaw reports the same counter, so the two can be
    // compared to see that both sides find the same boxes.
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_RayRaw(benchmark::State& state) {
    RawScene scene(static_cast<int>(state.range(0)));
    const auto list = rays(static_cast<int>(state.range(0)));
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : list) {
            // Bullet wants two end points instead of a direction and a length; this conversion is
            // timed as part of the raw cost.
            const btVector3 from = bt(r.origin);
            const btVector3 to = bt(r.origin + r.direction * kRayLength);
            // The callback remembers the closest hit fraction so far, so every ray needs a fresh
            // one; a reused one would ignore hits beyond the previous ray's.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            scene.world.rayTest(from, to, cb);
            if (cb.hasHit()) {
                ++hits;
                benchmark::DoNotOptimize(cb.m_collisionObject->getUserPointer());
            }
        }
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_RayAllFacade(benchmark::State& state) {
    FacadeScene scene(static_cast<int>(state.range(0)));
    const auto list = rays(static_cast<int>(state.range(0)));
    // Declared outside the loop so that one buffer serves all rays.
    std::vector<engine::RaycastHit> hits;
    std::size_t total = 0;
    for (auto _ : state) {
        for (const Ray& r : list) {
            scene.physics.raycast_all_into(hits, r.origin, r.direction, {.max_distance = kRayLength});
            total += hits.size();
        }
    }
    state.counters["hits"] = static_cast<double>(total) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_RayAllRaw(benchmark::State& state) {
    RawScene scene(static_cast<int>(state.range(0)));
    const auto list = rays(static_cast<int>(state.range(0)));
    std::size_t total = 0;
    for (auto _ : state) {
        for (const Ray& r : list) {
            const btVector3 from = bt(r.origin);
            const btVector3 to = bt(r.origin + r.direction * kRayLength);
            // A fresh callback starts with empty arrays, so their growth on each hitting ray is
            // part of the raw time, whereas the facade version passes in one reused vector.
            btCollisionWorld::AllHitsRayResultCallback cb(from, to);
            scene.world.rayTest(from, to, cb);
            total += static_cast<std::size_t>(cb.m_collisionObjects.size());
        }
    }
    state.counters["hits"] = static_cast<double>(total) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}

// One frame with one physics step over resting colliders: neither the pose synchronisation nor
// the physics step may walk them, so this stays flat however large the level.
void BM_StepResting(benchmark::State& state) {
    FacadeScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.world.step(0.02);
    // Items here are colliders, not rays. If a step takes the same time at both sizes, the item
    // rate at 50,000 is 50 times the rate at 1,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// No transform is changed after the scene is built, so this times the synchronisation call when
// there is nothing to carry over.
void BM_SyncResting(benchmark::State& state) {
    FacadeScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.physics.sync_transforms();
}

/// Runs `facade` and `raw` (one batch of rays each) alternately, first one then the other, and
/// reports their speed ratio: load on the machine then falls on both alike.
template <class Facade, class Raw>
void interleaved(benchmark::State& state, Facade&& facade, Raw&& raw) {
    using Clock = std::chrono::steady_clock;
    // The braces matter: a default-initialised duration would hold an indeterminate value, and
    // both totals are only ever added to.
    Clock::duration facade_time{};
    Clock::duration raw_time{};
    bool facade_first = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            // With facade_first true, turn 0 runs the facade and turn 1 raw; with it false, the
            // order is reversed. Either way each side runs once per iteration.
            const bool run_facade = (turn == 0) == facade_first;
            const auto t0 = Clock::now();
            if (run_facade) facade();
            else raw();
            (run_facade ? facade_time : raw_time) += Clock::now() - t0;
        }
        // Swapping the order each iteration shares out any advantage of running second, such as
        // warmed caches.
        facade_first = !facade_first;
    }
    // Raw time over facade time, so a higher value favours the facade: 8 ms raw against 10 ms
    // facade gives 0.8. The benchmark's own reported time covers both batches together and says
    // nothing about either.
    state.counters["speed"] = std::chrono::duration<double>(raw_time).count() /
                              std::chrono::duration<double>(facade_time).count();
}

// Both scenes are built from the same count and share one ray list, so the two lambdas answer the
// same queries. They mirror BM_RayFacade and BM_RayRaw without the hit counting.
void BM_RayPair(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FacadeScene facade(n);
    RawScene raw(n);
    const auto list = rays(n);
    interleaved(
        state,
        [&] {
            for (const Ray& r : list) {
                if (const auto hit = facade.physics.raycast(r.origin, r.direction, {.max_distance = kRayLength}))
                    benchmark::DoNotOptimize(hit->collider);
            }
        },
        [&] {
            for (const Ray& r : list) {
                const btVector3 from = bt(r.origin);
                const btVector3 to = bt(r.origin + r.direction * kRayLength);
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                raw.world.rayTest(from, to, cb);
                if (cb.hasHit()) benchmark::DoNotOptimize(cb.m_collisionObject->getUserPointer());
            }
        });
}

void BM_RayAllPair(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FacadeScene facade(n);
    RawScene raw(n);
    const auto list = rays(n);
    // Captured by reference and kept across iterations, as in BM_RayAllFacade.
    std::vector<engine::RaycastHit> hits;
    interleaved(
        state,
        [&] {
            for (const Ray& r : list) {
                facade.physics.raycast_all_into(hits, r.origin, r.direction, {.max_distance = kRayLength});
                benchmark::DoNotOptimize(hits.data());
            }
        },
        [&] {
            for (const Ray& r : list) {
                const btVector3 from = bt(r.origin);
                const btVector3 to = bt(r.origin + r.direction * kRayLength);
                btCollisionWorld::AllHitsRayResultCallback cb(from, to);
                raw.world.rayTest(from, to, cb);
                benchmark::DoNotOptimize(cb.m_collisionObjects.size());
            }
        });
}

// The Arg values become part of the benchmark names, such as BM_RayPair/1000, which the figures
// below look up; change them together.
BENCHMARK(BM_RayPair)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayAllPair)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncResting)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepResting)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayFacade)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayRaw)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayAllFacade)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayAllRaw)->Arg(50000)->Unit(benchmark::kMicrosecond);

BENCH_FIGURES([](const bench::Results& r) {
    // Rays per second of the facade over those of raw Bullet, from the interleaved runs (the
    // separate BM_Ray* runs above show the absolute rates).
    bench::figure("ray_facade_vs_raw_1k", r.counter("BM_RayPair/1000", "speed"), "x", ">= 0.8");
    bench::figure("ray_facade_vs_raw_50k", r.counter("BM_RayPair/50000", "speed"), "x", ">= 0.8");
    bench::figure("ray_all_facade_vs_raw_50k", r.counter("BM_RayAllPair/50000", "speed"), "x",
                  ">= 0.8");
    // Dividing by 1e6 turns ns into ms, so the limit allows 300,000 ns for one step over 50,000
    // resting colliders.
    bench::figure("step_resting_colliders_50k", r.ns_per_iteration("BM_StepResting/50000") / 1e6, "ms", "<= 0.3");
});

}  // namespace
