// Ray casts through the physics facade beside the same casts on a plain Bullet world holding the
// same boxes, in the same run: the facade must stay thin on the hot path.
#include "bench/support/figures.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRays = 1024;
constexpr float kRayLength = 300.0f;

struct Placed {
    engine::Vec3 position;
    engine::Vec3 size;
    engine::Quat rotation;
};

struct Ray {
    engine::Vec3 origin;
    engine::Vec3 direction;
};

/// Boxes scattered over a square sized so that density stays alike for every count.
std::vector<Placed> layout(int count) {
    engine::Random random(7);
    const float half = 5.0f * std::sqrt(static_cast<float>(count));
    std::vector<Placed> out;
    for (int i = 0; i < count; ++i)
        out.push_back({{random.range(-half, half), random.range(0.0f, 20.0f), random.range(-half, half)},
                       {random.range(0.5f, 4.0f), random.range(0.5f, 8.0f), random.range(0.5f, 4.0f)},
                       engine::angle_axis(random.range(0.0f, 360.0f), engine::axis::up)});
    return out;
}

std::vector<Ray> rays(int count) {
    engine::Random random(11);
    const float half = 5.0f * std::sqrt(static_cast<float>(count));
    std::vector<Ray> out;
    for (int i = 0; i < kRays; ++i) {
        engine::Vec3 d = random.inside_unit_sphere();
        d.y *= 0.2f;  // mostly along the ground, like aim and bullet rays
        out.push_back({{random.range(-half, half), random.range(1.0f, 15.0f), random.range(-half, half)},
                       engine::normalized(d + engine::Vec3(0, 0, 1e-3f))});
    }
    return out;
}

/// The boxes as scene objects with colliders, after the first physics steps have settled them.
struct FacadeScene {
    explicit FacadeScene(int count) : physics(world.add_subsystem<engine::Physics>()) {
        for (const Placed& p : layout(count)) {
            engine::SceneObject& o = world.create_object("box");
            o.transform().set_pose(p.position, p.rotation);
            o.add<engine::BoxCollider>().set_size(p.size);
        }
        for (int i = 0; i < 4; ++i) world.step(1.0 / 60);
    }
    engine::World world;
    engine::Physics& physics;
};

/// The same boxes in a plain Bullet collision world, put through as many broadphase updates.
struct RawScene {
    explicit RawScene(int count) : world(&dispatcher, &broadphase, &config) {
        for (const Placed& p : layout(count)) {
            auto& shape = shapes.emplace_back(std::make_unique<btBoxShape>(
                btVector3(p.size.x * 0.5f, p.size.y * 0.5f, p.size.z * 0.5f)));
            auto& o = objects.emplace_back(std::make_unique<btCollisionObject>());
            o->setCollisionShape(shape.get());
            o->setWorldTransform(btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                                             btVector3(p.position.x, p.position.y, p.position.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        for (int i = 0; i < 4; ++i) world.performDiscreteCollisionDetection();
    }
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
            engine::RaycastHit hit;
            if (scene.physics.raycast(r.origin, r.direction, kRayLength, hit)) {
                ++hits;
                benchmark::DoNotOptimize(hit.collider);
            }
        }
    }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_RayRaw(benchmark::State& state) {
    RawScene scene(static_cast<int>(state.range(0)));
    const auto list = rays(static_cast<int>(state.range(0)));
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : list) {
            const btVector3 from = bt(r.origin);
            const btVector3 to = bt(r.origin + r.direction * kRayLength);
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
    std::vector<engine::RaycastHit> hits;
    std::size_t total = 0;
    for (auto _ : state) {
        for (const Ray& r : list) {
            scene.physics.raycast_all(r.origin, r.direction, kRayLength, hits);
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
            btCollisionWorld::AllHitsRayResultCallback cb(from, to);
            scene.world.rayTest(from, to, cb);
            total += static_cast<std::size_t>(cb.m_collisionObjects.size());
        }
    }
    state.counters["hits"] = static_cast<double>(total) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}

BENCHMARK(BM_RayFacade)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayRaw)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayAllFacade)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayAllRaw)->Arg(50000)->Unit(benchmark::kMicrosecond);

BENCH_FIGURES([](const bench::Results& r) {
    // Rays per second of the facade over those of raw Bullet: the inverse ratio of times.
    auto speed = [&](const std::string& facade, const std::string& raw) {
        return r.ns_per_iteration(raw) / r.ns_per_iteration(facade);
    };
    bench::figure("ray_facade_vs_raw_1k", speed("BM_RayFacade/1000", "BM_RayRaw/1000"), "x", ">= 0.8");
    bench::figure("ray_facade_vs_raw_50k", speed("BM_RayFacade/50000", "BM_RayRaw/50000"), "x",
                  ">= 0.8");
    bench::figure("ray_all_facade_vs_raw_50k", speed("BM_RayAllFacade/50000", "BM_RayAllRaw/50000"),
                  "x", ">= 0.8");
});

}  // namespace
