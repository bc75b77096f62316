#pragma once
#include "engine/core/core.hpp"
#include "engine/nav/nav_mesh.hpp"

#include <vector>

namespace engine {

class NavAgent;

/// The world's navigation mesh and its agents. The mesh is built from the walkable static
/// geometry of the physics world when a scene has loaded (unless switched off), or on request
/// from any triangles; every live agent moves once per frame after every `on_frame`. Add it with
/// `world.add_subsystem<NavigationSystem>()`.
class NavigationSystem : public Subsystem {
public:
    explicit NavigationSystem(NavMeshSettings settings = {}) : settings_(settings) {}

    NavMesh& mesh() { return mesh_; }
    const NavMesh& mesh() const { return mesh_; }
    /// Settings of the next build.
    const NavMeshSettings& settings() const { return settings_; }
    void set_settings(const NavMeshSettings& settings) { settings_ = settings; }

    /// Builds the mesh from a triangle list with the current settings; agents re-plan on it.
    bool build(const std::vector<Vec3>& triangles);
    /// Builds from the physics world's static triangles on the settings' layers. False (logged)
    /// when the world has no physics or nothing walkable.
    bool build_from_physics(World& world);
    /// Whether a scene load builds the mesh from physics (on by default).
    bool build_on_scene_load() const { return build_on_scene_load_; }
    void set_build_on_scene_load(bool on) { build_on_scene_load_ = on; }

    /// Lists an agent; agents do this themselves when they become enabled.
    void add(NavAgent& agent);
    std::size_t live_count() const { return agents_.size(); }

    void frame(World& world) override;
    void scene_changed(World& world) override;

private:
    void adopt_existing(World& world);
    void drop_dead();

    NavMeshSettings settings_;
    NavMesh mesh_;
    std::vector<Handle<NavAgent>> agents_;
    bool build_on_scene_load_ = true;
    bool adopted_ = false;
};

}  // namespace engine
