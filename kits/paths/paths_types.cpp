/*
 * Makes the path mover available to scene files by name.
 */
#include "kits/paths/paths.hpp"

namespace paths {

void register_types() {
    engine::register_type<PathMover>("PathMover");
}

}  // namespace paths
