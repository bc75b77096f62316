/*
 * Joins a collider to the physics world when it is enabled and takes it out when it is disabled or
 * destroyed. The pointer physics_ is the shared switch: while it is null, trigger and size changes
 * touch only the component itself, and bounds falls back to a point. The shape and body
 * bookkeeping is done by the world behind impl_.
 */
#include "engine/physics/collider.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

namespace {
uint64_t g_next_collider_sequence = 0;
}  // namespace

Collider::Collider() : creation_sequence_(g_next_collider_sequence++) {}

Collider::~Collider() { leave_physics(); }

void Collider::leave_physics() {
    // The false flag is the quiet exit used by destructors; on_disable and on_destroy pass true
    // instead.
    if (physics_) physics_->impl_->remove_collider(*this, false);
}

void Collider::join_physics() {
    Physics* physics = world().find_service<Physics>();
    if (!physics) {
        log::debug(log::str("physics: no Physics subsystem; collider on '", object().name(),
                            "' stays out of it"));
        return;
    }
    physics->impl_->set_host(world());
    physics->impl_->add_collider(*this);
}

void Collider::on_enable() { join_physics(); }

void Collider::on_disable() {
    if (physics_) physics_->impl_->remove_collider(*this, true);
}

void Collider::on_destroy() {
    if (physics_) physics_->impl_->remove_collider(*this, true);
}

void Collider::set_is_trigger(bool trigger) {
    if (trigger == is_trigger_) return;
    is_trigger_ = trigger;
    if (physics_) physics_->impl_->retrigger_collider(*this);
}

void Collider::shape_changed() {
    if (physics_)
        physics_->impl_->rebuild_collider(*this);
    else if (is_active_and_enabled())
        join_physics();  // an earlier shape may have been refused
}

Bounds Collider::bounds() const {
    if (!physics_ || !state_) {
        const Vec3 p = object().transform().position();
        return {p, p};
    }
    physics_->impl_->sync_moved();
    btTransform t;
    if (state_->object) {
        t = state_->object->getWorldTransform();
    } else {
        // A collider with no collision object of its own is placed through its body: with the body
        // unrotated at (10, 0, 0) and an offset of (0, 1, 0), the shape sits at (10, 1, 0).
        t = state_->body->body->getWorldTransform() *
            btTransform(btQuaternion::getIdentity(), state_->built.offset);
    }
    btVector3 lo;
    btVector3 hi;
    state_->built.shape->getAabb(t, lo, hi);
    return {detail::to_vec(lo), detail::to_vec(hi)};
}

Rigidbody* Collider::attached_rigidbody() const {
    if (state_ && state_->body) return state_->body->owner;
    // Reached by colliders that are not part of a body, such as a mesh beside a Rigidbody.
    for (Rigidbody* b : object().get_all<Rigidbody>())
        if (b->in_physics_world()) return b;
    return nullptr;
}

void Collider::declare(Declaration<Collider>& type) { type.field("is_trigger", &Collider::is_trigger_); }

}  // namespace engine
