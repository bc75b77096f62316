#include "engine/data/data.hpp"
#include "engine/io/io.hpp"
#include "engine/nav/navigation_settings.hpp"
#include "engine/nav/navigation_system.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

namespace {

NavigationSettings* scene_component(const World& world) {
    const auto found = world.scene().find_components<NavigationSettings>(true);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

NavMeshSettings NavigationSystem::scene_settings(const World& world) const {
    const NavigationSettings* own = scene_component(world);
    return own ? own->settings() : settings_;
}

bool NavigationSystem::build_from_physics(World& world) {
    auto* physics = world.find_service<Physics>();
    if (!physics) {
        log::warn("navigation mesh: this world has no physics to take static geometry from");
        return false;
    }
    const NavMeshSettings settings = scene_settings(world);
    if (const NavigationSettings* own = scene_component(world)) {
        // The validator has reported these with the file; the scene gets no mesh rather than
        // one of other settings than it asked for.
        if (const auto problems = settings_problems(settings); !problems.empty()) {
            mesh_.clear();
            for (const NavSettingsProblem& p : problems)
                log::error(log::str("navigation mesh not built: NavigationSettings of \"", object_path(own->object()),
                                    "\": ", p.text()));
            return false;
        }
    }
    std::vector<Vec3> triangles = physics->static_triangles(settings.layer_mask);
    // A scene with no static geometry at all (a menu) has nothing to walk on: no mesh, and
    // nothing wrong. Geometry that the settings leave out is still worth a line.
    if (triangles.empty() && physics->static_triangles(~uint32_t{0}).empty()) {
        mesh_.clear();
        return false;
    }
    // The data folder keeps what was built, for the next process that loads this scene.
    Io* io = world.find_service<Io>();
    FileFolder* store = io && io->data_folder().writable() ? &io->data_folder() : nullptr;
    return build_with(std::move(triangles), settings, store);
}

}  // namespace engine
