/*
 * Keeps a rigid body's settings and velocities in its own members and forwards them to a Bullet
 * body while the component is in a physics world. Enabling adds it to the world's Physics service;
 * disabling, destroying or destructing takes it out. Changes to mass, gravity, kinematic or
 * rotation settings go through rebuild_body, whereas velocities, forces and torques act on the
 * Bullet body directly. Those setters test `physics_` and then dereference `state_`, so the two
 * must be set and cleared together.
 */
#include "engine/physics/rigidbody.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"

#include <cmath>

namespace engine {

using detail::to_bt;
using detail::to_vec;

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (physics_) physics_->impl_->remove_body(*this, false);
}

void Rigidbody::on_enable() {
    Physics* physics = world().find_service<Physics>();
    // Without a Physics service the component stays unregistered: setters only store, and forces
    // are dropped.
    if (!physics) return;
    physics->impl_->set_host(world());
    physics->impl_->add_body(*this);
}

void Rigidbody::on_disable() {
    if (physics_) physics_->impl_->remove_body(*this);
}

void Rigidbody::on_destroy() {
    if (physics_) physics_->impl_->remove_body(*this);
}

void Rigidbody::set_mass(float kilograms) {
    // The finite test is needed beside the comparison, because NaN <= 0 is false. Zero is refused
    // too, as Bullet reads zero mass as a static body.
    if (!std::isfinite(kilograms) || kilograms <= 0) {
        log::warn(log::str("physics: refused a body mass of ", kilograms, " kg"));
        return;
    }
    mass_ = kilograms;
    if (physics_) physics_->impl_->rebuild_body(*state_);
}

void Rigidbody::set_use_gravity(bool use) {
    if (use == use_gravity_) return;
    use_gravity_ = use;
    if (physics_) physics_->impl_->rebuild_body(*state_);
}

void Rigidbody::set_is_kinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (physics_) physics_->impl_->rebuild_body(*state_);
}

void Rigidbody::set_freeze_rotation(bool freeze) {
    if (freeze == freeze_rotation_) return;
    freeze_rotation_ = freeze;
    if (physics_) physics_->impl_->rebuild_body(*state_);
}

void Rigidbody::set_drag(float drag) {
    // A negative drag becomes 0 and a non-finite one keeps the old value. Nothing is rebuilt, as
    // the number is only stored here.
    if (std::isfinite(drag)) drag_ = std::max(0.0f, drag);
}

void Rigidbody::set_angular_drag(float drag) {
    if (std::isfinite(drag)) angular_drag_ = std::max(0.0f, drag);
}

Vec3 Rigidbody::velocity() const {
    // While a state exists, Bullet's value is the current one; `velocity_` holds just what was
    // last set.
    return state_ ? to_vec(state_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::set_velocity(Vec3 v) {
    if (kinematic_ || !finite(v)) return;
    velocity_ = v;
    if (!state_) return;
    state_->body->setLinearVelocity(to_bt(v));
    // Bullet does not move a sleeping body, so it has to be woken for the new velocity to show.
    state_->body->activate(true);
}

Vec3 Rigidbody::angular_velocity() const {
    return state_ ? to_vec(state_->body->getAngularVelocity()) : angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vec3 w) {
    if (kinematic_ || !finite(w)) return;
    angular_velocity_ = freeze_rotation_ ? Vec3(0, 0, 0) : w;
    if (!state_) return;
    state_->body->setAngularVelocity(to_bt(angular_velocity_));
    state_->body->activate(true);
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
    // Unlike a velocity set early, a force on a body without state is not kept for later.
    if (kinematic_ || !state_ || !finite(force)) return;
    btRigidBody& body = *state_->body;
    const btVector3 f = to_bt(force);
    switch (mode) {
        case ForceMode::force: body.applyCentralForce(f); break;
        // Bullet divides a force by the mass, so multiplying first cancels that: 2 m/s² on 3 kg is
        // passed as 6 N.
        case ForceMode::acceleration: body.applyCentralForce(f * mass_); break;
        case ForceMode::impulse: body.applyCentralImpulse(f); break;
        case ForceMode::velocity_change:
            // Writing the velocity leaves mass out of it; the linear factor keeps locked axes
            // still, which Bullet's setter would not do itself.
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
    if (kinematic_ || !state_ || !finite(torque)) return;
    btRigidBody& body = *state_->body;
    const btVector3 t = to_bt(torque);
    switch (mode) {
        case ForceMode::force: body.applyTorque(t); break;
        // Turning this into a torque would need the inertia, so it is summed across calls instead
        // of being handed to Bullet here.
        case ForceMode::acceleration: pending_angular_acceleration_ += torque; break;
        case ForceMode::impulse: body.applyTorqueImpulse(t); break;
        case ForceMode::velocity_change:
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

bool Rigidbody::is_sleeping() const {
    // A body without state, or a kinematic one, reports false even though it is not being
    // simulated.
    return state_ && !kinematic_ && !state_->body->isActive();
}

void Rigidbody::wake_up() {
    if (state_) state_->body->activate(true);
}

void Rigidbody::declare(Declaration<Rigidbody>& type) {
    type.field("mass", &Rigidbody::mass_)
        .field("use_gravity", &Rigidbody::use_gravity_)
        .field("is_kinematic", &Rigidbody::kinematic_)
        .field("freeze_rotation", &Rigidbody::freeze_rotation_)
        .field("drag", &Rigidbody::drag_)
        .field("angular_drag", &Rigidbody::angular_drag_);
}

}  // namespace engine
