#include "engine/nav/navigation_system.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

bool NavigationSystem::build_from_physics(World& world) {
    auto* physics = world.subsystem<Physics>();
    if (!physics) {
        log::warn("navigation mesh: this world has no physics to take static geometry from");
        return false;
    }
    return build(physics->static_triangles(settings_.layer_mask));
}

}  // namespace engine
