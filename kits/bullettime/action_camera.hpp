#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/render/render.hpp"

#include <vector>

namespace bullettime {

class CameraPreset;

/// A request to run the game slower for a while, counted in real time so that it ends even
/// though game time crawls.
struct SlowMotionRequest {
    float TimeScale = 1.0f;
    /// Real seconds it holds.
    float Duration = 0.0f;
    /// Real time it began.
    float StartTime = 0.0f;
    /// Set by a camera preset (rather than by the kit camera itself).
    bool SetByPreset = false;
    /// Waiting or holding; cleared when released.
    bool Active = false;
};

/// The kit camera: the cinematic view of a followed shot. It hands a camera preset to each new
/// bullet, and the presets steer it: what it looks at, where it stands, whether it follows,
/// how long its action lasts and how slow the game runs meanwhile. While in action it is the
/// drawn camera (its own `Camera` is enabled and drawn above every other); when the action's
/// real-time duration ends it gives the view back. It moves in its late frame step in real
/// time, so it keeps its pace in slow motion.
class ActionCamera : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<ActionCamera>& type);

    /// The designer's preset for every bullet; when empty, each bullet gets a random one of
    /// `Presets`.
    engine::Handle<CameraPreset> Preset;
    std::vector<engine::Handle<CameraPreset>> Presets;

    bool InAction = false;
    /// Real seconds an action lasts.
    float ActionDuration = 2.0f;
    /// Real time the action started.
    float ActionStart = 0.0f;
    bool HasDetected = false;
    bool HasHit = false;
    /// Where the last hit was recorded (world).
    engine::Vec3 HitPosition{0, 0, 0};

    /// What the camera looks at: the object when set, else `LookAtPosition` once given.
    engine::Handle<engine::SceneObject> LookAtObject;
    engine::Vec3 LookAtPosition{0, 0, 0};
    /// Keep the placement's offset from the looked-at object as it moves.
    bool FollowMode = false;
    /// Keep solid colliders from coming between the camera and what it looks at.
    bool CollisionAvoidance = false;
    /// Metres back from a point for `place_back_from`, times `LengthMultiplier`.
    float Length = 5.0f;
    float LengthMultiplier = 1.0f;
    /// Shift of the camera in its own axes (x right, y up, z forward), metres.
    engine::Vec3 CameraOffset{0, 0, 0};
    /// Real seconds in which a glide covers about two thirds of the remaining way.
    float GlideTime = 0.25f;
    /// Physics step at time scale 1; slow motion scales it with the time scale.
    float NormalPhysicsStep = 0.02f;
    SlowMotionRequest SlowMotion;

    /// Picks the preset for a new bullet (the designer's, else a random one of the list) and
    /// remembers it as the current one. Null when there is none.
    CameraPreset* hand_preset();
    /// The preset handed to the last bullet, or null.
    CameraPreset* current_preset() const { return current_.get(); }

    /// Looks at `object` (null: nothing); the follow offset is taken from where the camera is.
    void look_at_object(engine::SceneObject* object);
    void look_at_position(engine::Vec3 point);
    /// Forgets the object and the position to look at.
    void clear_look();

    /// Puts the camera at `position`: at once (jump) or easing there in real time (glide).
    void place_at(engine::Vec3 position, bool glide);
    /// Puts the camera `Length` × `LengthMultiplier` metres back from `point` along its own
    /// backward axis.
    void place_back_from(engine::Vec3 point, bool glide);
    float distance() const { return Length * LengthMultiplier; }

    /// Becomes the drawn camera and starts the action (its start time is now).
    void take_over_view();
    /// Ends the action and gives the view back.
    void stop_action();
    /// True while the kit camera's own `Camera` draws.
    bool has_view() const;

    /// Asks for `time_scale` for `duration` real seconds from now. Applied to the global time
    /// scale (and the physics step) at once when `apply_now`, else in the next late frame step.
    /// When it ends, the time scale goes back to what it was before, unless something else has
    /// changed it meanwhile.
    void request_slow_motion(float time_scale, float duration, bool set_by_preset, bool apply_now);
    /// Ends the slow-motion request now (see `request_slow_motion`).
    void release_slow_motion();

    void on_create() override;
    void on_late_frame() override;

private:
    engine::Camera* view() const;
    void apply_slow_motion();
    void update_slow_motion();
    void update_pose(float real_dt);
    /// The point placements are relative to: the followed object, or the world origin. Moves
    /// the current placement into that frame when it changed.
    engine::Vec3 sync_frame();
    bool anchor(engine::Vec3& out) const;
    engine::Vec3 avoid_collisions(engine::Vec3 anchor, engine::Vec3 wanted) const;

    engine::Handle<CameraPreset> current_;
    engine::Vec3 base_{0, 0, 0};           // the camera's position before its offset
    engine::Vec3 relative_{0, 0, 0};       // base_ in the current frame (see sync_frame)
    engine::Vec3 placed_{0, 0, 0};         // the last placement, world
    engine::Vec3 follow_offset_{0, 0, 0};  // the last placement, from the looked-at object
    engine::Handle<engine::SceneObject> frame_object_;
    bool has_placement_ = false;
    bool gliding_ = false;
    bool has_look_position_ = false;
    bool slow_applied_ = false;
    bool holding_time_ = false;
    double scale_before_ = 1.0;
    double step_before_ = 0.02;
    double scale_applied_ = 1.0;
};

}  // namespace bullettime
