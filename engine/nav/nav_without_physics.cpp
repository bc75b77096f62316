/*
 * Supplies a `build_from_physics` that only warns and returns false, leaving the mesh untouched.
 */
#include "engine/nav/navigation_system.hpp"

namespace engine {

bool NavigationSystem::build_from_physics(World&) {
    log::warn("navigation mesh: built without the physics module; build from triangles instead");
    return false;
}

}  // namespace engine
