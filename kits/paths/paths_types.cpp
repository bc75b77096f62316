#include "engine/data/declaration.hpp"
#include "kits/paths/paths.hpp"

namespace paths {

void register_types() {
    engine::declare_type<PathMover>("PathMover")
        .field("Waypoints", &PathMover::Waypoints)
        .field("Speed", &PathMover::Speed)
        .field("Loop", &PathMover::Loop)
        .field("FaceMovement", &PathMover::FaceMovement)
        .field("TurnSpeed", &PathMover::TurnSpeed)
        .field("PlayOnStart", &PathMover::PlayOnStart)
        .field("CurrentWaypoint", &PathMover::CurrentWaypoint)
        .op("Stop", &PathMover::Stop)
        .op("Resume", &PathMover::Resume);
}

}  // namespace paths
