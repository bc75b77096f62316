#pragma once
#include "engine/core/core.hpp"
#include "engine/nav/nav_mesh.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileFolder;
class NavAgent;

/// The world's navigation mesh and its agents. The mesh is built from the walkable static
/// geometry of the physics world when a scene has loaded (unless switched off), or on request
/// from any triangles; every live agent moves once per frame after every `on_frame`. Add it with
/// `world.add_subsystem<NavigationSystem>()`.
///
/// A build with the same triangles and settings as the mesh in place keeps that mesh: reloading
/// or restarting a level does not build it again. A build from physics in a world with an `Io`
/// first looks for the mesh stored in its data folder under the key of those triangles and
/// settings (see `nav_mesh_key`), and stores what it builds there: a later process reads the mesh
/// in a few milliseconds instead of building it. A stored mesh that is stale or damaged is never
/// used: it is built again, with a line saying why.
class NavigationSystem : public Subsystem {
public:
    explicit NavigationSystem(NavMeshSettings settings = {}) : settings_(settings) {}

    NavMesh& mesh() { return mesh_; }
    const NavMesh& mesh() const { return mesh_; }
    /// The system's own settings: those of `build`, and of builds from physics in a scene that
    /// has no `NavigationSettings`.
    const NavMeshSettings& settings() const { return settings_; }
    void set_settings(const NavMeshSettings& settings) { settings_ = settings; }
    /// The settings a build from physics uses in the world's current scene: its first
    /// `NavigationSettings` (active or not), else the system's own.
    NavMeshSettings scene_settings(const World& world) const;

    /// Builds the mesh from a triangle list with the system's own settings; agents re-plan on it.
    bool build(const std::vector<Vec3>& triangles);
    /// Builds from the physics world's static triangles on the layers of `scene_settings`.
    /// False (logged) when the world has no physics, the scene's settings have problems (the
    /// mesh is then cleared) or nothing is walkable.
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
    bool build_with(std::vector<Vec3> triangles, const NavMeshSettings& settings, FileFolder* store);
    /// Reads the mesh stored under `key`; false with `why` when there is none or it is not fit.
    bool read_stored(const FileFolder& store, uint64_t key, const NavMeshSettings& settings, std::string& why);
    void remember(std::vector<Vec3> triangles, const NavMeshSettings& settings);

    NavMeshSettings settings_;
    NavMesh mesh_;
    // What the mesh in place was built from, while no one has rebuilt or cleared it since.
    std::vector<Vec3> built_triangles_;
    NavMeshSettings built_settings_;
    uint32_t built_generation_ = 0;
    std::vector<Handle<NavAgent>> agents_;
    bool build_on_scene_load_ = true;
    bool adopted_ = false;
};

}  // namespace engine
