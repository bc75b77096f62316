#pragma once
#include "engine/data/declare.hpp"
#include "engine/physics/collider.hpp"

#include <cstdint>

namespace engine {

/// Which sides of the capsule touched something during the last `move`.
enum CollisionFlags : uint8_t {
    collided_none = 0,
    collided_sides = 1 << 0,
    collided_above = 1 << 1,
    collided_below = 1 << 2,
};

/// An upright capsule moved by code: `move` slides it along the colliders in its way, lets it
/// climb steps up to `step_offset` high and reports whether it stands on ground. It ignores its
/// object's rotation (it never tips over), is not pushed by anything, is hit by ray casts like
/// any collider and meets trigger volumes.
class CharacterMover : public Collider {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<CharacterMover>& type);

    /// Moves the object by `displacement` metres, as far as the colliders in the way allow.
    /// Returns where it touched something. Trigger colliders never block it, nor the colliders
    /// of its own object and descendants (a figure's hit zones, which move with it).
    CollisionFlags move(Vec3 displacement);

    /// True when the last `move` ended on ground (a surface below the capsule).
    bool is_grounded() const { return grounded_; }
    CollisionFlags collision_flags() const { return flags_; }
    /// Metres per second actually travelled in the last `move` (over the game time step in
    /// which it ran).
    Vec3 velocity() const { return velocity_; }

    float radius() const { return radius_; }
    void set_radius(float radius);
    /// Total height, caps included; never below the diameter.
    float height() const { return height_; }
    void set_height(float height);
    Vec3 centre() const { return centre_; }
    void set_centre(Vec3 centre);
    /// Tallest step (metres) the mover climbs while walking on ground.
    float step_offset() const { return step_offset_; }
    void set_step_offset(float metres);
    /// Steepest slope (degrees) that counts as floor when sliding; steeper faces are walls.
    float slope_limit() const { return slope_limit_; }
    void set_slope_limit(float degrees);
    /// Gap kept between the capsule and what it touches, in metres.
    float skin_width() const { return skin_width_; }
    void set_skin_width(float metres);

private:
    bool build_shape(detail::PhysicsShape& out, Vec3 scale) override;
    bool can_join_body() const override { return false; }
    bool follows_rotation() const override { return false; }
    bool is_mover() const override { return true; }

    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vec3 centre_{0, 0, 0};
    float step_offset_ = 0.3f;
    float slope_limit_ = 45.0f;
    float skin_width_ = 0.02f;

    bool grounded_ = false;
    CollisionFlags flags_ = collided_none;
    Vec3 velocity_{0, 0, 0};
};

}  // namespace engine
