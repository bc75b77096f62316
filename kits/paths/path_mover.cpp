/*
 * Moves an object along its waypoints by spending a distance budget each frame. `on_frame` derives
 * the budget from speed and game time, and `walk` spends it, handing back what is left so that the
 * next leg continues in the same frame. `next_waypoint` advances the index, wraps it or ends the
 * walk. `moving_` gates the frame, and `finished_` tells `Resume` to begin again at the first
 * waypoint.
 */
#include "kits/paths/path_mover.hpp"

#include <algorithm>
#include <cmath>

namespace paths {

namespace {
/// Closer than this, a waypoint is reached.
constexpr float kReached = 1e-3f;
}  // namespace

void PathMover::on_start() {
    if (PlayOnStart) Resume();
}

void PathMover::Stop() { moving_ = false; }

void PathMover::Resume() {
    if (finished_) {
        finished_ = false;
        CurrentWaypoint = 0;
    }
    moving_ = true;
}

void PathMover::on_frame() {
    if (!moving_ || Waypoints.empty()) return;
    const float dt = float(time().delta());
    // Speed 2 over a 0.05 second frame allows 0.1 metres; a negative or non-finite speed allows
    // none.
    float budget = std::isfinite(Speed) ? std::max(Speed, 0.0f) * dt : 0.0f;
    // Each waypoint at most once per frame, so waypoints piled on one spot cannot spin forever.
    for (std::size_t visits = 0; visits <= Waypoints.size() && moving_; ++visits) {
        budget = walk(budget);
        if (budget <= 0.0f) break;
    }
}

float PathMover::walk(float budget) {
    // The index is a public field and the list can change, so a value out of range restarts at the
    // first waypoint.
    if (CurrentWaypoint < 0 || std::size_t(CurrentWaypoint) >= Waypoints.size()) CurrentWaypoint = 0;
    engine::SceneObject* waypoint = Waypoints[std::size_t(CurrentWaypoint)].get();
    if (!waypoint) {
        // Skipping a missing waypoint costs no distance, so the full budget goes to the next one.
        next_waypoint();
        return budget;
    }
    const engine::Vec3 here = transform().position();
    const engine::Vec3 goal = waypoint->transform().position();
    const float gap = engine::distance(here, goal);
    if (gap > kReached) face(goal - here, float(time().delta()));
    if (gap > budget) {
        transform().set_position(engine::move_towards(here, goal, budget));
        return 0.0f;
    }
    transform().set_position(goal);
    next_waypoint();
    // With a budget of 0.5 and a gap of 0.2, the object lands on the waypoint and 0.3 carries
    // over.
    return budget - gap;
}

void PathMover::next_waypoint() {
    ++CurrentWaypoint;
    if (std::size_t(CurrentWaypoint) < Waypoints.size()) return;
    if (Loop) {
        CurrentWaypoint = 0;
        return;
    }
    // The increment went one past the end; step back so the index still names the waypoint
    // reached.
    CurrentWaypoint = int(Waypoints.size()) - 1;
    moving_ = false;
    finished_ = true;
}

void PathMover::face(engine::Vec3 direction, float dt) {
    if (!FaceMovement) return;
    // Without height the turn stays about the up axis. A purely vertical leg then has no direction
    // left, and the rotation is kept.
    direction.y = 0.0f;
    if (engine::length(direction) < kReached) return;
    const engine::Quat goal = engine::look_rotation(direction);
    const float step = std::isfinite(TurnSpeed) ? std::max(TurnSpeed, 0.0f) * dt : 0.0f;
    transform().set_rotation(engine::rotate_towards(transform().rotation(), goal, step));
}

void PathMover::declare(engine::Declaration<PathMover>& type) {
    type.field("Waypoints", &PathMover::Waypoints)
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
