#include "engine/nav/nav_agent.hpp"

#include "engine/nav/nav_mesh_impl.hpp"
#include "engine/nav/navigation_system.hpp"

#include <DetourPathCorridor.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {
// How far from the mesh an agent may stand and still be put on it.
constexpr float kPlaceReach = 10.0f;
// How far from the mesh a destination may lie and still lead somewhere.
constexpr float kDestinationReach = 64.0f;
// Closer than this counts as there (metres).
constexpr float kArriveSlack = 0.01f;
// An agent with a stopping distance stands this much inside it (metres), so that whoever
// checks "within the stopping distance" from a point a little above or below the mesh
// surface finds it there, and the slack above never leaves it outside.
constexpr float kStopInside = 0.05f;

float stop_point(float stopping_distance) { return std::max(stopping_distance - kStopInside, 0.0f); }
// Moves of the transform smaller than this are rounding, not someone else moving it.
constexpr float kMovedByOthers = 1e-3f;
constexpr int kMaxCorners = 4;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float non_negative(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }
Vec3 horizontal(Vec3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

/// The agent's place on the mesh and the corridor of polygons it follows.
struct AgentPath {
    dtPathCorridor corridor;
    uint32_t generation = 0;  // of the mesh the corridor belongs to
    Vec3 written{0, 0, 0};    // the transform position the agent last set
    AgentPath() { corridor.init(kMaxPathPolys); }
};

/// The next few corners of the path, from the agent's position.
struct NavAgent::Corners {
    std::array<float, kMaxCorners * 3> verts{};
    std::array<unsigned char, kMaxCorners> flags{};
    std::array<dtPolyRef, kMaxCorners> polys{};
    int count = 0;
    Vec3 at(int i) const { return to_vec3(&verts[static_cast<std::size_t>(i) * 3]); }
    /// The end of the path is among them (or the agent stands on it).
    bool sees_end() const { return count == 0 || (flags[static_cast<std::size_t>(count - 1)] & DT_STRAIGHTPATH_END); }
};

NavAgent::NavAgent() : path_(std::make_unique<AgentPath>()) {}
NavAgent::~NavAgent() = default;

void NavAgent::set_speed(float v) { speed_ = non_negative(v); }
void NavAgent::set_angular_speed(float v) { angular_speed_ = non_negative(v); }
void NavAgent::set_acceleration(float v) { acceleration_ = non_negative(v); }
void NavAgent::set_stopping_distance(float v) { stopping_distance_ = non_negative(v); }
void NavAgent::set_base_offset(float v) {
    if (std::isfinite(v)) base_offset_ = v;
}

NavMesh* NavAgent::mesh_of_world() const {
    auto* system = world().find_service<NavigationSystem>();
    return system && system->mesh().is_built() ? &system->mesh() : nullptr;
}

bool NavAgent::set_destination(Vec3 point) {
    if (!finite(point)) {
        log::warn(log::str("NavAgent on '", object().name(), "': refused a destination that is not a number"));
        return false;
    }
    // The same order again (a chaser re-sends it every frame) keeps the path it has.
    if (has_destination_ && has_path_ && point == destination_) return true;
    destination_ = point;
    has_destination_ = true;
    plan_pending_ = true;
    NavMesh* mesh = is_active_and_enabled() ? mesh_of_world() : nullptr;
    if (!mesh) return false;
    if (!on_mesh_ || path_->generation != mesh->generation() || moved_by_others())
        return place(*mesh, transform().position());
    return plan(*mesh);
}

void NavAgent::reset_path() {
    has_destination_ = plan_pending_ = has_path_ = path_complete_ = path_truncated_ = arrived_ = false;
    remaining_ = 0.0f;
    velocity_ = steering_ = Vec3{0, 0, 0};
    if (on_mesh_) path_->corridor.reset(path_->corridor.getFirstPoly(), path_->corridor.getPos());
}

void NavAgent::set_stopped(bool stopped) {
    stopped_ = stopped;
    if (stopped) velocity_ = steering_ = Vec3{0, 0, 0};
}

bool NavAgent::warp(Vec3 point) {
    NavMesh* mesh = mesh_of_world();
    return finite(point) && mesh && place(*mesh, point);
}

bool NavAgent::moved_by_others() const {
    return distance(transform().position(), path_->written) > kMovedByOthers;
}

void NavAgent::write_position(Vec3 on_mesh) {
    transform().set_position(on_mesh + Vec3{0.0f, base_offset_, 0.0f});
    // Read back, so that a parent's rounding is not mistaken for a move by someone else.
    path_->written = transform().position();
}

bool NavAgent::place(NavMesh& mesh, Vec3 at) {
    NavMesh::Impl& impl = mesh.impl();
    path_->generation = mesh.generation();
    has_path_ = arrived_ = false;
    const auto hit = impl.nearest_widening(at - Vec3{0.0f, base_offset_, 0.0f}, kPlaceReach);
    on_mesh_ = hit.has_value();
    if (!hit) {
        if (!warned_off_mesh_)
            log::warn(log::str("NavAgent on '", object().name(), "': not near the navigation mesh"));
        warned_off_mesh_ = true;
        return false;
    }
    const float pos[3] = {hit->position.x, hit->position.y, hit->position.z};
    path_->corridor.reset(hit->poly, pos);
    write_position(hit->position);
    return has_destination_ ? plan(mesh) : false;
}

bool NavAgent::plan(NavMesh& mesh) {
    NavMesh::Impl& impl = mesh.impl();
    plan_pending_ = false;
    has_path_ = path_complete_ = path_truncated_ = arrived_ = false;
    remaining_ = 0.0f;
    const auto end = impl.nearest_widening(destination_, kDestinationReach);
    if (!end) return false;
    const MeshPoint start{path_->corridor.getFirstPoly(), to_vec3(path_->corridor.getPos())};
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    bool reached = false, truncated = false;
    const int count = impl.find_polys(start, *end, polys.data(), kMaxPathPolys, reached, truncated);
    if (count == 0) return false;
    float target[3] = {end->position.x, end->position.y, end->position.z};
    if (!reached) {
        const float wanted[3] = {target[0], target[1], target[2]};
        impl.query->closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], wanted, target, nullptr);
    }
    path_->corridor.setCorridor(target, polys.data(), count);
    path_end_ = to_vec3(target);
    has_path_ = true;
    path_complete_ = reached;
    path_truncated_ = truncated;
    remaining_ = distance(start.position, path_end_);
    return true;
}

void NavAgent::update(double dt, NavMesh& mesh) {
    if (!mesh.is_built()) {
        on_mesh_ = false;
        velocity_ = steering_ = Vec3{0, 0, 0};
        return;
    }
    // A rebuilt mesh or a move by someone else puts the agent on the mesh afresh (and re-plans).
    if (!on_mesh_ || path_->generation != mesh.generation() || moved_by_others()) {
        if (!place(mesh, transform().position())) return;
    } else if (plan_pending_ && has_destination_) {
        plan(mesh);
    }
    if (!has_path_ || stopped_ || dt <= 0.0) {
        velocity_ = Vec3{0, 0, 0};
        if (!has_path_ || stopped_) steering_ = Vec3{0, 0, 0};
        return;
    }
    follow(dt, mesh);
}

void NavAgent::follow(double dt, NavMesh& mesh) {
    NavMesh::Impl& impl = mesh.impl();
    Corners corners;
    corners.count = path_->corridor.findCorners(corners.verts.data(), corners.flags.data(),
                                                corners.polys.data(), kMaxCorners, impl.query.get(),
                                                &impl.filter);
    const Vec3 pos = to_vec3(path_->corridor.getPos());
    float remaining = 0.0f;
    Vec3 from = pos;
    for (int i = 0; i < corners.count; ++i) {
        remaining += distance(from, corners.at(i));
        from = corners.at(i);
    }
    // Beyond the corners seen, at least the straight way to the end is left.
    if (!corners.sees_end()) remaining += distance(from, path_end_);
    remaining_ = remaining;

    if (corners.sees_end() && remaining_ <= stop_point(stopping_distance_) + kArriveSlack) {
        // A path cut short for want of room goes on from here.
        if (path_truncated_ && plan(mesh)) return;
        arrived_ = true;
        velocity_ = steering_ = Vec3{0, 0, 0};
        return;
    }
    arrived_ = false;
    steer(dt, corners, mesh);
}

void NavAgent::steer(double dt, const Corners& corners, NavMesh& mesh) {
    NavMesh::Impl& impl = mesh.impl();
    const Vec3 pos = to_vec3(path_->corridor.getPos());
    const float seconds = static_cast<float>(dt);
    const Vec3 toward = corners.count > 0 ? corners.at(0) : path_end_;
    Vec3 heading = normalized(horizontal(toward - pos));
    if (heading == Vec3{0, 0, 0}) heading = normalized(toward - pos);

    const float to_stop = std::max(remaining_ - stop_point(stopping_distance_), 0.0f);
    float wanted_speed = speed_;
    // Braking from v to 0 over d at the agent's deceleration needs v <= sqrt(2 a d).
    if (auto_braking_ && corners.sees_end())
        wanted_speed = std::min(wanted_speed, std::sqrt(2.0f * acceleration_ * to_stop));
    steering_ = move_towards(steering_, heading * wanted_speed, acceleration_ * seconds);

    Vec3 step = steering_ * seconds;
    // Never past the point where the agent should stand.
    if (length(step) > to_stop) step = normalized(step) * to_stop;
    const Vec3 wanted = pos + step;
    const float npos[3] = {wanted.x, wanted.y, wanted.z};
    path_->corridor.movePosition(npos, impl.query.get(), &impl.filter);
    const Vec3 now = to_vec3(path_->corridor.getPos());
    velocity_ = (now - pos) / seconds;
    write_position(now);
    if (update_rotation_) turn(horizontal(steering_), dt);
}

void NavAgent::turn(Vec3 heading, double dt) {
    if (length(heading) < 1e-3f) return;
    Transform& t = transform();
    const Quat aim = look_rotation(heading, axis::up);
    t.set_rotation(rotate_towards(t.rotation(), aim, angular_speed_ * static_cast<float>(dt)));
}

void NavAgent::on_create() {
    // Values from a scene file pass through the same checks as the setters.
    set_speed(speed_);
    set_angular_speed(angular_speed_);
    set_acceleration(acceleration_);
    set_stopping_distance(stopping_distance_);
    if (!std::isfinite(base_offset_)) base_offset_ = 0.0f;
}

void NavAgent::on_enable() {
    if (!registered_)
        if (auto* system = world().find_service<NavigationSystem>()) system->add(*this);
    // Re-enabled agents are put on the mesh afresh where they now stand.
    on_mesh_ = false;
    if (has_destination_) plan_pending_ = true;
}

void NavAgent::on_disable() {
    velocity_ = steering_ = Vec3{0, 0, 0};
}

void NavAgent::declare(Declaration<NavAgent>& type) {
    type.field("speed", &NavAgent::speed_)
        .field("angular_speed", &NavAgent::angular_speed_)
        .field("acceleration", &NavAgent::acceleration_)
        .field("stopping_distance", &NavAgent::stopping_distance_)
        .field("auto_braking", &NavAgent::auto_braking_)
        .field("base_offset", &NavAgent::base_offset_)
        .field("update_rotation", &NavAgent::update_rotation_)
        .op("stop", &NavAgent::stop)
        .op("resume", &NavAgent::resume);
}

}  // namespace engine
