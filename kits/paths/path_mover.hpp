#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <vector>

namespace paths {

/// Walks its object along a list of waypoints at a steady speed in game time, one after the
/// other, back to the first when `Loop`. Missing waypoints are skipped. `Stop` halts it where it
/// is (a shot civilian stands still); `Resume` carries on toward the same waypoint.
class PathMover : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<PathMover>& type);

    std::vector<engine::Handle<engine::SceneObject>> Waypoints;
    /// Metres per second of game time.
    float Speed = 2.0f;
    /// After the last waypoint, head for the first again; otherwise the walk ends there.
    bool Loop = true;
    /// Turn toward the way it walks (about the up axis only).
    bool FaceMovement = true;
    /// Degrees per second of game time when turning.
    float TurnSpeed = 360.0f;
    /// Start walking when the component starts; otherwise wait for `Resume`.
    bool PlayOnStart = true;
    /// Index of the waypoint it walks toward.
    int CurrentWaypoint = 0;

    /// Halts the walk where the object is.
    void Stop();
    /// Carries on toward `CurrentWaypoint` (again from the first after a finished walk).
    void Resume();
    bool moving() const { return moving_; }
    /// True once a walk without `Loop` has reached its last waypoint.
    bool finished() const { return finished_; }

    void on_start() override;
    void on_frame() override;

private:
    /// Moves up to `budget` metres toward the current waypoint; the metres left over.
    float walk(float budget);
    void next_waypoint();
    void face(engine::Vec3 direction, float dt);

    bool moving_ = false;
    bool finished_ = false;
};

}  // namespace paths
