#pragma once
#include "engine/core/component.hpp"
#include "engine/data/declare.hpp"
#include "engine/math/math.hpp"

#include <memory>

namespace engine {

class Physics;

namespace detail {
class PhysicsWorld;
struct BodyState;
}  // namespace detail

/// How `add_force` and `add_torque` read their vector.
enum class ForceMode {
    force,           ///< newtons (newton metres), spread over the next physics step
    acceleration,    ///< metres per second squared, whatever the mass, over the next step
    impulse,         ///< newton seconds, at once
    velocity_change  ///< metres per second (radians per second), at once, whatever the mass
};

/// A physics body for its scene object. It is made of the convex colliders (box, sphere,
/// capsule) on the same object; colliders on child objects are not part of it (they follow it
/// as static colliders). Its centre of mass is the object's origin. A dynamic body moves under
/// gravity and forces and drives its object's world pose after every physics step; a kinematic
/// body follows its object and pushes dynamic bodies out of its way. Keep a body that shares its
/// object with a `CharacterMover` kinematic, or the two fight over the pose.
///
/// Settings and velocities set while the body is not in the physics world are kept and applied
/// when it joins; forces and torques are ignored then, and while kinematic.
class Rigidbody : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<Rigidbody>& type);

    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms; values not above zero (or not finite) are refused with a diagnostic line.
    float mass() const { return mass_; }
    void set_mass(float kilograms);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool use);
    /// A kinematic body ignores forces and gravity and follows its object.
    bool is_kinematic() const { return kinematic_; }
    void set_is_kinematic(bool kinematic);
    /// Stops all turning: torques and contacts no longer rotate the body.
    bool freeze_rotation() const { return freeze_rotation_; }
    void set_freeze_rotation(bool freeze);
    /// Linear drag per second: each step the velocity is scaled by max(0, 1 - drag x step).
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag);

    /// Metres per second, in world space.
    Vec3 velocity() const;
    /// Ignored for a kinematic body (its velocity comes from how its object moves).
    void set_velocity(Vec3 v);
    /// Radians per second about world axes.
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 w);

    /// World-space force at the centre of mass.
    void add_force(Vec3 force, ForceMode mode = ForceMode::force);
    /// World-space torque.
    void add_torque(Vec3 torque, ForceMode mode = ForceMode::force);

    /// True while the body takes part in the physics world.
    bool in_physics_world() const { return physics_ != nullptr; }
    /// True while the body rests and is not simulated.
    bool is_sleeping() const;
    void wake_up();

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class detail::PhysicsWorld;
    friend class Physics;

    float mass_ = 1.0f;
    bool use_gravity_ = true;
    bool kinematic_ = false;
    bool freeze_rotation_ = false;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    Vec3 velocity_{0, 0, 0};
    Vec3 angular_velocity_{0, 0, 0};
    /// Angular acceleration and velocity change wait for the next step (Bullet has no call).
    Vec3 pending_angular_acceleration_{0, 0, 0};

    Physics* physics_ = nullptr;
    std::unique_ptr<detail::BodyState> state_;
};

}  // namespace engine
