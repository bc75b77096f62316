/*
 * Keeps the world's navigation mesh and moves the agents on it. A build first compares its input
 * with that of the last one, then tries the stored copy if there is a store, and only then builds;
 * `remember` records the input after either of the last two. That record counts only while the
 * mesh's generation is the one noted with it, so a mesh changed through `mesh()` is not mistaken
 * for it. Each frame drops dead and disabled agents before updating the rest.
 */
#include "engine/nav/navigation_system.hpp"

#include "engine/io/io.hpp"
#include "engine/nav/nav_agent.hpp"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

// Sixteen zero-padded digits plus the terminating null fill the buffer exactly. Key 0x2a gives
// "navmesh-000000000000002a.bin".
std::string stored_name(uint64_t key) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return log::str("navmesh-", hex, ".bin");
}

}  // namespace

bool NavigationSystem::build(const std::vector<Vec3>& triangles) { return build_with(triangles, settings_, nullptr); }

bool NavigationSystem::build_with(std::vector<Vec3> triangles, const NavMeshSettings& settings, FileFolder* store) {
    // Nothing random or time-dependent goes into a build: the same input makes the same mesh.
    if (mesh_.is_built() && mesh_.generation() == built_generation_ && settings == built_settings_ &&
        triangles == built_triangles_) {
        log::info("navigation mesh kept: the same geometry and settings as its last build");
        return true;
    }
    // Done before anything can fail, so after a failed build the old triangles cannot match a
    // later request.
    built_triangles_.clear();
    const uint64_t key = store ? nav_mesh_key(triangles, settings) : 0;
    std::string why_built;
    if (store && read_stored(*store, key, settings, why_built)) {
        // The triangles are moved away only on success; otherwise the build below still needs
        // them.
        remember(std::move(triangles), settings);
        log::info(log::str("navigation mesh read from ", stored_name(key), ": ", mesh_.tile_count(), " tiles, ",
                           mesh_.polygon_count(), " polygons"));
        return true;
    }
    if (!mesh_.build(triangles, settings)) return false;
    remember(std::move(triangles), settings);
    std::string stored;
    if (store) {
        const std::vector<uint8_t> bytes = mesh_.save(key);
        // A failed write does not fail the build, since the mesh in memory is ready; the reason
        // only goes into the log line.
        const auto written = store->write_bytes(stored_name(key), bytes);
        stored = written ? log::str(" (", why_built, "; stored now)")
                         : log::str(" (", why_built, "; not stored: ", written.error(), ")");
    }
    log::info(log::str("navigation mesh built: ", mesh_.tile_count(), " tiles, ", mesh_.polygon_count(),
                       " polygons", stored));
    return true;
}

bool NavigationSystem::read_stored(const FileFolder& store, uint64_t key, const NavMeshSettings& settings,
                                   std::string& why) {
    const std::string name = stored_name(key);
    if (!store.exists(name)) {
        why = "none stored for this geometry";
        return false;
    }
    auto bytes = store.read_bytes(name);
    if (!bytes) {
        why = log::str(name, " unreadable: ", bytes.error());
        return false;
    }
    std::string problem;
    // The key is in the file name, but `load` compares it with the header as well, so a renamed
    // file is refused.
    if (mesh_.load(bytes.value(), key, settings, problem)) return true;
    why = log::str(name, " refused: ", problem);
    return false;
}

void NavigationSystem::remember(std::vector<Vec3> triangles, const NavMeshSettings& settings) {
    built_triangles_ = std::move(triangles);
    built_settings_ = settings;
    // Must be read after the build or load, when the generation is that of the new mesh.
    built_generation_ = mesh_.generation();
}

void NavigationSystem::add(NavAgent& agent) {
    // Without this flag an agent listed twice would move twice in a frame.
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
    // Tested again, so an agent disabled or destroyed during an earlier agent's update is skipped.
    for (const Handle<NavAgent>& h : agents_)
        if (NavAgent* a = h.get(); a && a->is_active_and_enabled()) a->update(dt, mesh_);
}

void NavigationSystem::scene_changed(World& world) {
    // The result is not used: agents are adopted even when no mesh could be built.
    if (build_on_scene_load_) build_from_physics(world);
    adopt_existing(world);
}

}  // namespace engine
