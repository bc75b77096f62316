#include "engine/nav/navigation_system.hpp"

#include "engine/nav/nav_agent.hpp"

#include <algorithm>

namespace engine {

bool NavigationSystem::build(const std::vector<Vec3>& triangles) { return build_with(triangles, settings_); }

bool NavigationSystem::build_with(std::vector<Vec3> triangles, const NavMeshSettings& settings) {
    // Nothing random or time-dependent goes into a build: the same input makes the same mesh.
    if (mesh_.is_built() && mesh_.generation() == built_generation_ && settings == built_settings_ &&
        triangles == built_triangles_) {
        log::info("navigation mesh kept: the same geometry and settings as its last build");
        return true;
    }
    built_triangles_.clear();
    if (!mesh_.build(triangles, settings)) return false;
    built_triangles_ = std::move(triangles);
    built_settings_ = settings;
    built_generation_ = mesh_.generation();
    log::info(log::str("navigation mesh built: ", mesh_.tile_count(), " tiles, ", mesh_.polygon_count(),
                       " polygons"));
    return true;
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
