#include "engine/nav/navigation_system.hpp"

#include "engine/nav/nav_agent.hpp"

#include <algorithm>

namespace engine {

bool NavigationSystem::build(const std::vector<Vec3>& triangles) {
    const bool ok = mesh_.build(triangles, settings_);
    if (ok)
        log::info(log::str("navigation mesh built: ", mesh_.tile_count(), " tiles, ",
                           mesh_.polygon_count(), " polygons"));
    return ok;
}

void NavigationSystem::add(NavAgent& agent) {
    if (agent.registered_) return;
    agent.registered_ = true;
    agents_.emplace_back(agent);
}

void NavigationSystem::adopt_existing(World& world) {
    adopted_ = true;
    for (NavAgent* a : world.scene().find_components<NavAgent>())
        if (a->is_active_and_enabled()) add(*a);
}

void NavigationSystem::drop_dead() {
    std::erase_if(agents_, [](const Handle<NavAgent>& h) {
        NavAgent* a = h.get();
        if (a && a->is_active_and_enabled()) return false;
        // A disabled agent lists itself again when it is enabled.
        if (a) a->registered_ = false;
        return true;
    });
}

void NavigationSystem::frame(World& world) {
    if (!adopted_) adopt_existing(world);
    drop_dead();
    const double dt = world.time().delta();
    for (const Handle<NavAgent>& h : agents_)
        if (NavAgent* a = h.get(); a && a->is_active_and_enabled()) a->update(dt, mesh_);
}

void NavigationSystem::scene_changed(World& world) {
    if (build_on_scene_load_) build_from_physics(world);
    adopt_existing(world);
}

}  // namespace engine
