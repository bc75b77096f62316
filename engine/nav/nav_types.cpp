/*
 * Registers the two navigation component types under their own class names.
 */
#include "engine/data/data.hpp"
#include "engine/nav/nav.hpp"

namespace engine {

void register_nav_types() {
    register_type<NavAgent>("NavAgent");
    register_type<NavigationSettings>("NavigationSettings");
}

}  // namespace engine
