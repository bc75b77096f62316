#pragma once
/// The waypoint path mover: characters and props that walk a designer-placed route.

#include "kits/paths/path_mover.hpp"

namespace paths {

/// Registers "PathMover" for scene files, with its operations "Stop" and "Resume".
void register_types();

}  // namespace paths
