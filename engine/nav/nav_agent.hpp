#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <memory>

namespace engine {

class NavMesh;
struct AgentPath;

/// Walks its scene object over the world's navigation mesh toward a destination: it plans a path,
/// accelerates along it up to `speed`, turns toward where it heads at `angular_speed`, brakes so
/// that it stops just inside `stopping_distance` of the end (5 cm inside, never past the end),
/// and keeps its transform on the mesh surface. A destination off the mesh or out of reach is
/// replaced by the nearest reachable point. Moved once per frame in game time by `NavigationSystem`, after every `on_frame`.
class NavAgent : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<NavAgent>& type);

    NavAgent();
    ~NavAgent() override;

    /// Metres per second along the path.
    float speed() const { return speed_; }
    void set_speed(float v);
    /// Degrees per second the object turns toward its heading.
    float angular_speed() const { return angular_speed_; }
    void set_angular_speed(float v);
    /// Metres per second squared, speeding up and braking.
    float acceleration() const { return acceleration_; }
    void set_acceleration(float v);
    /// The agent stops once its remaining path is this short (metres); it stands 5 cm inside it.
    float stopping_distance() const { return stopping_distance_; }
    void set_stopping_distance(float v);
    /// Slow down ahead of the end so as to stop at the stopping distance; off, it stops abruptly.
    bool auto_braking() const { return auto_braking_; }
    void set_auto_braking(bool on) { auto_braking_ = on; }
    /// Height of the transform above the mesh surface (metres).
    float base_offset() const { return base_offset_; }
    void set_base_offset(float v);
    /// Whether the agent turns its object toward its heading.
    bool update_rotation() const { return update_rotation_; }
    void set_update_rotation(bool on) { update_rotation_ = on; }

    /// Sends the agent toward `point` (world). Plans at once when the agent is on a mesh; returns
    /// whether a path (perhaps to the nearest reachable point) was found. A disabled agent keeps
    /// the order and plans when it is enabled again.
    bool set_destination(Vec3 point);
    /// The point last asked for.
    Vec3 destination() const { return destination_; }
    /// Where the path ends: the destination, or the nearest point that can be reached.
    Vec3 path_end() const { return path_end_; }
    bool has_path() const { return has_path_; }
    /// False while the path ends short of the destination because it cannot be reached.
    bool path_complete() const { return path_complete_; }
    /// Metres left along the path; 0 without a path.
    float remaining_distance() const { return remaining_; }
    /// True once the remaining path is within the stopping distance.
    bool has_arrived() const { return has_path_ && arrived_; }
    /// World metres per second the object moved in the last frame.
    Vec3 velocity() const { return velocity_; }
    /// Drops the path; the agent stands.
    void reset_path();

    /// A stopped agent keeps its path and stands still until resumed.
    bool is_stopped() const { return stopped_; }
    void set_stopped(bool stopped);
    void stop() { set_stopped(true); }
    void resume() { set_stopped(false); }

    /// Places the agent on the mesh at the point nearest `point`; false when there is none near.
    bool warp(Vec3 point);
    /// True while the agent stands on a navigation mesh.
    bool is_on_nav_mesh() const { return on_mesh_; }

    /// One frame of movement over `mesh`, `dt` game seconds long.
    void update(double dt, NavMesh& mesh);

    void on_create() override;
    void on_enable() override;
    void on_disable() override;

private:
    friend class NavigationSystem;

    struct Corners;
    NavMesh* mesh_of_world() const;
    bool place(NavMesh& mesh, Vec3 at);
    bool plan(NavMesh& mesh);
    void follow(double dt, NavMesh& mesh);
    void steer(double dt, const Corners& corners, NavMesh& mesh);
    void turn(Vec3 heading, double dt);
    void write_position(Vec3 on_mesh);
    bool moved_by_others() const;

    float speed_ = 3.5f;
    float angular_speed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stopping_distance_ = 0.0f;
    float base_offset_ = 0.0f;
    bool auto_braking_ = true;
    bool update_rotation_ = true;

    Vec3 destination_{0, 0, 0};
    Vec3 path_end_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    Vec3 steering_{0, 0, 0};  // horizontal velocity the agent means to have
    float remaining_ = 0.0f;
    bool has_destination_ = false;
    bool plan_pending_ = false;
    bool has_path_ = false;
    bool path_complete_ = false;
    bool path_truncated_ = false;
    bool arrived_ = false;
    bool stopped_ = false;
    bool on_mesh_ = false;
    bool warned_off_mesh_ = false;
    bool registered_ = false;
    std::unique_ptr<AgentPath> path_;
};

}  // namespace engine
