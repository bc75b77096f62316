#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/data/declare.hpp"
#include "engine/math/math.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class CharacterMover;
class Physics;
class Rigidbody;

namespace detail {
class PhysicsWorld;
struct ColliderState;
struct PhysicsShape;
}  // namespace detail

/// An axis-aligned box in world space, in metres.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    Vec3 centre() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    /// Half the size.
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(Vec3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
               p.z <= max.z;
    }
};

/// Base of every collision shape on a scene object. A collider joins the physics world when it
/// becomes enabled on an active object and leaves it when disabled or destroyed; in between it
/// follows its object's world pose and scale (parents included). A box, sphere or capsule on an
/// object that carries a `Rigidbody` is part of that body; any other collider is static (it
/// still follows its object when the object is moved, but nothing pushes it).
///
/// A trigger collider has no collision response: bodies and character movers pass through it.
/// When it meets a collider of a body, a character mover or a trigger that rides a body, the
/// components of both objects get `on_trigger_enter` once, and `on_trigger_exit` once when the
/// contact ends (also when either side is disabled, deactivated or destroyed: then only the side
/// that stays hears it). Two static colliders never make a contact, nor do two colliders of one
/// object.
class Collider : public Component {
public:
    /// The field every collider type takes first (see engine/data/declare.hpp).
    static void declare(Declaration<Collider>& type);

    Collider();
    ~Collider() override;

    /// True for a trigger volume (no collision response, enter and exit callbacks).
    bool is_trigger() const { return is_trigger_; }
    /// Changing it while in the world ends the current trigger contacts (with exits).
    void set_is_trigger(bool trigger);

    /// World-space bounds of the shape at its object's current pose. Empty (zero size at the
    /// object's position) while the collider is not in the physics world.
    Bounds bounds() const;

    /// The object's tag.
    const std::string& tag() const { return object().tag(); }
    bool compare_tag(std::string_view t) const { return object().compare_tag(t); }
    /// The first component of type `T` on this collider's object.
    template <class T>
    T* get_component() const {
        return object().get<T>();
    }
    /// The body this collider belongs to: the enabled `Rigidbody` on its object, or null.
    Rigidbody* attached_rigidbody() const;

    /// True while the collider takes part in the physics world.
    bool in_physics_world() const { return physics_ != nullptr; }
    /// Increases with every collider made in the process: the all-hits query lists colliders
    /// in this order.
    uint64_t creation_sequence() const { return creation_sequence_; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

protected:
    /// Rebuilds the shape after a size field changed (cheap when not in the world).
    void shape_changed();
    /// Leaves the physics world without callbacks. Shapes that point into their collider's own
    /// data (meshes, height fields) call it first thing in their destructor.
    void leave_physics();

private:
    friend class detail::PhysicsWorld;
    friend class Physics;
    friend class CharacterMover;

    /// Builds the Bullet shape for an object of world scale `scale`. False (with a diagnostic
    /// line) when the designer-set data cannot make a shape.
    virtual bool build_shape(detail::PhysicsShape& out, Vec3 scale) = 0;
    /// Whether the shape may be part of a body (convex primitives); meshes and height fields
    /// are static only.
    virtual bool can_join_body() const { return true; }
    /// Character movers stay upright whatever their object's rotation.
    virtual bool follows_rotation() const { return true; }
    /// Character movers are moved by code, never pushed, but they do meet triggers.
    virtual bool is_mover() const { return false; }

    void join_physics();

    Physics* physics_ = nullptr;
    std::unique_ptr<detail::ColliderState> state_;
    uint64_t creation_sequence_;
    bool is_trigger_ = false;
};

}  // namespace engine
