#pragma once
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::testing {

inline constexpr double kFrame = 1.0 / 60;

/// Lines written by trigger callbacks, e.g. "zone.enter player".
using Journal = std::vector<std::string>;

/// Writes every trigger callback of its object into a journal.
class TriggerLog : public Component {
public:
    explicit TriggerLog(Journal& journal) : journal_(journal) {}
    void on_trigger_enter(Collider& other) override { note("enter", other); }
    void on_trigger_exit(Collider& other) override { note("exit", other); }

private:
    void note(const char* what, Collider& other) {
        journal_.push_back(object().name() + "." + what + " " + other.object().name());
    }
    Journal& journal_;
};

/// A world with physics and helpers that place colliders. The journal outlives the world:
/// its teardown still ends contacts.
class PhysicsTest : public ::testing::Test {
protected:
    Journal journal;
    World world;
    Physics& physics = world.add_subsystem<Physics>();

    SceneObject& object_at(std::string name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = world.create_object(std::move(name), parent);
        o.transform().set_position(position);
        return o;
    }
    SceneObject& box(std::string name, Vec3 position, Vec3 size = {1, 1, 1}, int layer = 0) {
        SceneObject& o = object_at(std::move(name), position);
        o.set_layer(layer);
        o.add<BoxCollider>().set_size(size);
        return o;
    }
    SceneObject& trigger_box(std::string name, Vec3 position, Vec3 size = {2, 2, 2}) {
        SceneObject& o = box(std::move(name), position, size);
        o.get<BoxCollider>()->set_is_trigger(true);
        o.add<TriggerLog>(journal);
        return o;
    }
    /// A kinematic sphere: it goes where its object is put and meets triggers.
    SceneObject& kinematic_ball(std::string name, Vec3 position, float radius = 0.25f) {
        SceneObject& o = object_at(std::move(name), position);
        o.add<SphereCollider>().set_radius(radius);
        o.add<Rigidbody>().set_is_kinematic(true);
        o.add<TriggerLog>(journal);
        return o;
    }
    /// A wide flat floor whose top is at height `top`.
    SceneObject& floor(float top = 0.0f) { return box("floor", {0, top - 0.5f, 0}, {100, 1, 100}); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    /// The name of the object the ray meets first, or "" for none.
    std::string first_hit(Vec3 origin, Vec3 direction, float length = 100.0f,
                          uint32_t mask = kDefaultRaycastLayers,
                          QueryTriggers triggers = QueryTriggers::collide) {
        const std::optional<RaycastHit> hit =
            physics.raycast(origin, direction, {.layers = mask, .triggers = triggers, .max_distance = length});
        return hit ? hit->object().name() : "";
    }
    std::vector<std::string> all_hits(Vec3 origin, Vec3 direction, float length = 100.0f,
                                      uint32_t mask = kDefaultRaycastLayers) {
        std::vector<std::string> names;
        for (const RaycastHit& h : physics.raycast_all(origin, direction, {.layers = mask, .max_distance = length}))
            names.push_back(h.object().name());
        return names;
    }
};

}  // namespace engine::testing
