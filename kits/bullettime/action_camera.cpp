/*
 * Steers a cinematic camera and, separately, slows the game clock, both timed in real seconds.
 * Callers set a look target and a placement, then take over the view; from then on the late frame
 * step eases the pose, applies the offset, avoids colliders and turns to the target until the
 * duration runs out. The position is held without its offset in base_, and again in relative_,
 * measured from the followed object or the world origin. Slow motion has its own timer and saved
 * clock values, so it can outlast the action.
 */
#include "kits/bullettime/action_camera.hpp"

#include "engine/physics/physics.hpp"
#include "kits/bullettime/camera_preset.hpp"

#include <algorithm>
#include <cmath>

namespace bullettime {

namespace {

/// Metres the camera keeps in front of a collider that would hide what it looks at.
constexpr float kClearance = 0.2f;
/// Below this distance two points are the same place for the camera.
constexpr float kSamePlace = 1e-4f;

}  // namespace

// A Camera already on the object is reused, so its designer settings survive; one is added only
// when missing.
void ActionCamera::on_create() {
    base_ = transform().position();
    relative_ = base_;
    engine::Camera* camera = view();
    if (!camera) camera = &object().add<engine::Camera>();
    // It draws only while in action.
    camera->set_enabled(InAction);
}

engine::Camera* ActionCamera::view() const { return object().get<engine::Camera>(); }

bool ActionCamera::has_view() const {
    engine::Camera* camera = view();
    return camera && camera->is_active_and_enabled();
}

// Entries whose preset is gone are dropped before the draw, so chance is shared among live presets
// only. With none left the current preset becomes null too, rather than staying the previous one.
CameraPreset* ActionCamera::hand_preset() {
    if (CameraPreset* chosen = Preset.get()) {
        current_ = chosen;
        return chosen;
    }
    std::vector<CameraPreset*> live;
    for (const auto& h : Presets)
        if (CameraPreset* p = h.get()) live.push_back(p);
    current_ = live.empty() ? nullptr : live[std::size_t(random().range(0, int(live.size())))];
    return current_.get();
}

// The offset is measured from base_, which excludes CameraOffset; measuring from the transform
// would add that shift a second time when the pose is built.
void ActionCamera::look_at_object(engine::SceneObject* target) {
    LookAtObject = target;
    if (target) follow_offset_ = base_ - target->transform().position();
}

void ActionCamera::look_at_position(engine::Vec3 point) {
    LookAtPosition = point;
    has_look_position_ = true;
}

void ActionCamera::clear_look() {
    LookAtObject = nullptr;
    has_look_position_ = false;
}

// When the followed object changes, relative_ is recomputed from base_, so the camera stays where
// it is in the world instead of jumping by the distance between the two origins. Everything that
// reads or writes relative_ must call this first.
engine::Vec3 ActionCamera::sync_frame() {
    engine::SceneObject* followed = FollowMode ? LookAtObject.get() : nullptr;
    const engine::Vec3 origin = followed ? followed->transform().position() : engine::Vec3{0, 0, 0};
    if (!(frame_object_ == engine::Handle<engine::SceneObject>(followed))) {
        frame_object_ = followed;
        relative_ = base_ - origin;
    }
    return origin;
}

// Stores the goal both in world space and as an offset from the target, since FollowMode may be
// switched later. A jump moves the transform at once, even outside an action; a glide only records
// the goal, and update_pose does the moving.
void ActionCamera::place_at(engine::Vec3 position, bool glide) {
    placed_ = position;
    has_placement_ = true;
    if (engine::SceneObject* target = LookAtObject.get())
        follow_offset_ = position - target->transform().position();
    gliding_ = glide;
    if (glide) return;
    base_ = position;
    relative_ = position - sync_frame();
    transform().set_position(position + transform().rotation() * CameraOffset);
}

void ActionCamera::place_back_from(engine::Vec3 point, bool glide) {
    // With Length 5, multiplier 1 and the camera facing +z, the point (0, 1, 10) gives the
    // position (0, 1, 5).
    place_at(point - transform().forward() * distance(), glide);
}

// The object wins over the position; once its handle reads null, a position given earlier takes
// over. False means there is nothing to look at, and out must then be ignored.
bool ActionCamera::anchor(engine::Vec3& out) const {
    if (engine::SceneObject* target = LookAtObject.get()) {
        out = target->transform().position();
        return true;
    }
    out = LookAtPosition;
    return has_look_position_;
}

// Calling this during an action restarts its timer but leaves the pose alone, so a glide under way
// continues.
void ActionCamera::take_over_view() {
    if (!InAction) {
        // Others may have moved the camera while it was idle; the action starts from there.
        base_ = transform().position();
        relative_ = base_ - sync_frame();
    }
    InAction = true;
    ActionStart = float(time().real_time());
    engine::Camera* camera = view();
    if (!camera) return;
    float top = camera->depth();
    // Ends one above the highest other camera, or at its own depth if that is already higher: with
    // own depth 0 and others at 0 and 3, the result is 4.
    for (engine::Camera* other : engine::Camera::in_draw_order(scene()))
        if (other != camera) top = std::max(top, other->depth() + 1.0f);
    camera->set_depth(top);
    camera->set_enabled(true);
}

// Slow motion is left alone here; it ends by its own duration or by release_slow_motion.
void ActionCamera::stop_action() {
    InAction = false;
    gliding_ = false;
    if (engine::Camera* camera = view()) camera->set_enabled(false);
}

void ActionCamera::on_late_frame() {
    // Runs before the InAction test so that a slow-motion request is applied and ended even when
    // no action is running.
    update_slow_motion();
    if (!InAction) return;
    // Written as a negated "less than" so that a duration that is not a number ends the action
    // instead of holding the view forever.
    if (!(time().real_time() < double(ActionStart) + double(ActionDuration))) {
        stop_action();
        return;
    }
    update_pose(float(time().real_delta()));
}

void ActionCamera::update_pose(float real_dt) {
    const engine::Vec3 origin = sync_frame();
    const bool following = bool(frame_object_);
    if (has_placement_) {
        // The goal must be in the same frame as relative_. If the target is at (10, 0, 0) and the
        // placement at (10, 2, -5), the offset is (0, 2, -5); when the target moves to (12, 0, 0),
        // the camera goes to (12, 2, -5).
        const engine::Vec3 goal = following ? follow_offset_ : placed_;
        if (gliding_) {
            // Exponential easing depends on elapsed time, not on the frame count. With GlideTime
            // 0.25, a frame of 0.25 s covers about 63% of the remaining way. The lower bound on
            // GlideTime prevents a division by zero.
            const float ease = 1.0f - std::exp(-std::max(real_dt, 0.0f) / std::max(GlideTime, 1e-3f));
            relative_ = engine::lerp(relative_, goal, ease);
            if (engine::distance(relative_, goal) < kSamePlace) gliding_ = false;
        } else {
            relative_ = goal;
        }
    }
    base_ = origin + relative_;

    engine::Vec3 look{};
    // Without a usable direction to look in, the camera keeps its rotation and the offset follows
    // that.
    if (!anchor(look) || engine::distance(look, base_) < kSamePlace) {
        transform().set_position(base_ + transform().rotation() * CameraOffset);
        return;
    }
    // The offset is turned by the direction from base_ to the target, not by the transform's
    // rotation, which still belongs to the previous frame.
    engine::Vec3 position = base_ + engine::look_rotation(look - base_) * CameraOffset;
    if (CollisionAvoidance) position = avoid_collisions(look, position);
    transform().set_position(position);
    if (engine::distance(look, position) >= kSamePlace) transform().look_at(look);
}

// Casts from the target towards the camera, so the nearest remaining hit is the first thing to
// block the view. With the camera wanted at 5 m and a wall at 3 m, it is placed at 2.8 m. A wall
// closer than the clearance puts it on the target itself, and the caller then skips the turn.
engine::Vec3 ActionCamera::avoid_collisions(engine::Vec3 look, engine::Vec3 wanted) const {
    engine::Physics* physics = world().find_service<engine::Physics>();
    const engine::Vec3 way = wanted - look;
    const float length = engine::length(way);
    if (!physics || length < kSamePlace) return wanted;
    auto hits = physics->raycast_all(look, way, {.triggers = engine::QueryTriggers::ignore, .max_distance = length});
    const engine::SceneObject* target = LookAtObject.get();
    float nearest = length;
    for (const auto& hit : hits) {
        const engine::SceneObject& o = hit.object();
        // What the camera looks at, and the camera itself, never hide the view.
        if (target && (&o == target || o.is_descendant_of(*target))) continue;
        if (&o == &object() || o.is_descendant_of(object())) continue;
        nearest = std::min(nearest, hit.distance);
    }
    if (nearest >= length) return wanted;
    return look + engine::normalized(way) * std::max(nearest - kClearance, 0.0f);
}

void ActionCamera::request_slow_motion(float time_scale, float duration, bool set_by_preset,
                                       bool apply_now) {
    if (!std::isfinite(time_scale) || !std::isfinite(duration)) {
        engine::log::warn("the kit camera refuses a slow-motion request that is not a number");
        return;
    }
    // A new request replaces the old one and its timer. A negative scale becomes 0, and a duration
    // of 0 or less is released in the first late frame step that sees it.
    SlowMotion = SlowMotionRequest{.TimeScale = std::max(time_scale, 0.0f),
                                   .Duration = duration,
                                   .StartTime = float(time().real_time()),
                                   .SetByPreset = set_by_preset,
                                   .Active = true};
    slow_applied_ = false;
    if (apply_now) apply_slow_motion();
}

void ActionCamera::apply_slow_motion() {
    engine::Time& clock = world().time();
    // A request that follows another keeps the speed from before the first one to go back to.
    if (!holding_time_) {
        scale_before_ = clock.time_scale();
        step_before_ = clock.physics_step();
        holding_time_ = true;
    }
    clock.set_time_scale(SlowMotion.TimeScale);
    // The step shrinks with the scale to keep physics as fine per real second: 0.02 at scale 0.25
    // gives 0.005. At scale 0 the product is no valid step, so the current one stays.
    const double step = double(NormalPhysicsStep) * double(SlowMotion.TimeScale);
    if (step > 0.0 && std::isfinite(step)) clock.set_physics_step(step);
    // Read back from the clock, because release_slow_motion compares for exact equality and must
    // match what the clock really holds.
    scale_applied_ = clock.time_scale();
    slow_applied_ = true;
}

void ActionCamera::update_slow_motion() {
    if (!SlowMotion.Active) return;
    if (!slow_applied_) apply_slow_motion();
    const double end = double(SlowMotion.StartTime) + double(SlowMotion.Duration);
    if (!(time().real_time() < end)) release_slow_motion();
}

// Safe to call with no request active: without held clock values it only clears the flags.
void ActionCamera::release_slow_motion() {
    if (holding_time_) {
        engine::Time& clock = world().time();
        // Someone else set the speed since: theirs stands.
        if (clock.time_scale() == scale_applied_) {
            clock.set_time_scale(scale_before_);
            clock.set_physics_step(step_before_);
        }
        holding_time_ = false;
    }
    SlowMotion.Active = false;
    slow_applied_ = false;
}

void ActionCamera::declare(engine::Declaration<ActionCamera>& type) {
    type.field("Preset", &ActionCamera::Preset)
        .field("Presets", &ActionCamera::Presets)
        .field("ActionDuration", &ActionCamera::ActionDuration)
        .field("FollowMode", &ActionCamera::FollowMode)
        .field("CollisionAvoidance", &ActionCamera::CollisionAvoidance)
        .field("Length", &ActionCamera::Length)
        .field("LengthMultiplier", &ActionCamera::LengthMultiplier)
        .field("CameraOffset", &ActionCamera::CameraOffset)
        .field("GlideTime", &ActionCamera::GlideTime)
        .field("NormalPhysicsStep", &ActionCamera::NormalPhysicsStep)
        .op("StopAction", &ActionCamera::stop_action)
        .op("ReleaseSlowMotion", &ActionCamera::release_slow_motion);
}

}  // namespace bullettime
