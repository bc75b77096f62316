#pragma once
// Private to engine/physics: the Bullet world behind `Physics` and what each component keeps in
// it. Only this module's .cpp files include it.

#include "engine/core/handle.hpp"
#include "engine/physics/physics.hpp"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::detail {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 to_vec(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat to_quat(const btQuaternion& q) {
    return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                static_cast<float>(q.z()));
}

/// What a Bullet collision object stands for (its user index 2): one collider (user pointer is
/// the `Collider`) or a body (user pointer is its `BodyState`, children are its members).
enum OwnerKind : int { owner_collider = 0, owner_body = 1 };

/// Bits of a collision object's user index, read by the pair filter and the queries.
enum ObjectBits : int {
    mobility_static = 0,
    mobility_kinematic = 1,
    mobility_dynamic = 2,
    mobility_mask = 3,
    trigger_bit = 4,
};

/// A built shape and where it sits relative to its object's origin (object axes, world scale).
struct PhysicsShape {
    std::unique_ptr<btCollisionShape> shape;
    btVector3 offset{0, 0, 0};
};

/// The pose a component was last synchronised with; any difference means its object moved.
struct PoseStamp {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    int layer = -1;
    /// The transform's change count when this was read: while it reads the same, nothing moved.
    uint32_t changes = 0;

    bool same(const PoseStamp& o) const {
        return position == o.position && rotation == o.rotation && scale == o.scale &&
               layer == o.layer;
    }
};

struct BodyState;

struct ColliderState {
    /// Kept here so the per-step pose check touches as little memory as it can.
    const SceneObject* owner = nullptr;
    bool rotates = true;
    PhysicsShape built;
    bool has_shape = false;
    /// Set while the collider stands alone in the world (static, trigger or mover).
    std::unique_ptr<btCollisionObject> object;
    /// Set while the collider is part of a body's compound shape.
    BodyState* body = nullptr;
    int standalone_index = -1;
    PoseStamp pose;
};

/// Gives a kinematic body the pose its object asks for; dynamic bodies are read directly.
struct BodyMotion final : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodyState {
    Rigidbody* owner = nullptr;
    btCompoundShape compound{false};
    BodyMotion motion;
    std::unique_ptr<btRigidBody> body;
    /// Colliders that make up the shape; a compound child index is an index here.
    std::vector<Collider*> members;
    int index = -1;
    bool in_world = false;
    PoseStamp pose;
};

/// A collider standing alone in the world, with what the pose check reads kept together: an
/// unchanged collider costs this entry and a look at its transform's change count.
struct Standalone {
    Collider* collider = nullptr;
    const SceneObject* object = nullptr;
    bool rotates = true;
    /// A copy of the collider state's pose, to compare against without touching the state.
    PoseStamp pose;
};

/// A trigger contact between two colliders, keyed by their slots; `first` is the trigger.
struct Contact {
    uint64_t key = 0;
    Handle<Collider> first;
    Handle<Collider> second;
    bool told_first = false;
    bool told_second = false;
};

/// The first thing a convex sweep touched.
struct SweepHit {
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

/// Creates only the broadphase pairs that can matter: something dynamic is involved, or a
/// trigger meets something that moves.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// The Bullet world of one `Physics` and the bookkeeping around it.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Physics& facade);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    btDiscreteDynamicsWorld& bt() { return world_; }
    void set_host(World& world) { host_ = &world; }

    void add_collider(Collider& c);
    /// Takes the collider out of the world; with `deliver`, its trigger contacts end with exits
    /// to the sides that had been told of them.
    void remove_collider(Collider& c, bool deliver);
    /// The collider's size fields changed.
    void rebuild_collider(Collider& c);
    /// Its trigger flag changed: contacts end, then it joins again.
    void retrigger_collider(Collider& c);

    void add_body(Rigidbody& b);
    /// Takes the body out; its colliders stay in the world on their own. `object_alive` is false
    /// from the body's destructor, when its object's component list may be half gone.
    void remove_body(Rigidbody& b, bool object_alive = true);
    /// Mass, gravity, kinematic or rotation settings changed.
    void rebuild_body(BodyState& s);

    /// Brings poses up to date before a query or a step: the colliders and bodies whose
    /// transform changed since they were last read, and nothing at all while no transform of the
    /// world changed.
    void sync_moved();
    /// Places a standalone collider where its object is now (after a character move).
    void sync_collider_now(Collider& c) { sync_standalone(c); }

    void step(double seconds);
    void update_contacts();

    /// Sweeps `shape` (upright) from `from` to `to` against every solid collider except
    /// `self` and, with `own`, the colliders of `own` and its descendants. Surfaces the shape
    /// moves away from or along do not count.
    bool sweep_solid(const btConvexShape& shape, const btVector3& from, const btVector3& to,
                     const btCollisionObject* self, SweepHit& hit, const SceneObject* own = nullptr);

    /// The collider behind a hit on `object` (child `child` of a body's compound).
    static Collider* collider_of(const btCollisionObject* object, int child);
    static btTransform collider_transform(const Collider& c, const PoseStamp& pose);
    static PoseStamp read_pose(const SceneObject& object, bool with_rotation);
    /// The body in the physics world on `object`, or null.
    static Rigidbody* body_on(const SceneObject& object);

    std::size_t collider_count() const;
    const std::vector<Standalone>& standalone() const { return standalone_; }
    const std::vector<Rigidbody*>& bodies() const { return bodies_; }
    const PhysicsStats& stats() const { return stats_; }

private:
    void attach(Collider& c);
    void detach(Collider& c);
    void attach_standalone(Collider& c, Rigidbody* body_on_object);
    /// Adds a standalone collider's object to the world (plain statics to the broadphase only).
    void put_in(btCollisionObject& o, int group);
    void take_out(btCollisionObject& o);
    void detach_standalone(Collider& c);
    /// Re-homes the colliders on an object after its body came or went.
    void reattach_object(SceneObject& object);
    bool build(Collider& c, Vec3 scale);
    void rebuild_compound(BodyState& s);
    void write_body_settings(BodyState& s);

    /// True when the collider's object had moved.
    bool sync_standalone(Collider& c);
    void sync_body(BodyState& s);
    void write_back_bodies();
    void apply_drag(double seconds);
    void register_stragglers();

    void end_contacts_of(const Collider& c, bool deliver);
    void deliver(bool enter, const Handle<Collider>& to, const Handle<Collider>& other);
    Contact* find_contact(uint64_t key);

    /// Bullet's default pools of 4,096 contact manifolds and 4,096 pair algorithms are written
    /// through (some 4 MB) when a world is made, which a start waits for; a level keeps far
    /// fewer, and past a pool Bullet takes from the heap.
    static btDefaultCollisionConstructionInfo pool_sizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    Physics& facade_;
    World* host_ = nullptr;

    btDefaultCollisionConfiguration config_{pool_sizes()};
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    PairFilter pair_filter_;

    std::vector<Standalone> standalone_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Contact> contacts_;

    // The host's count of transform changes at the last synchronisation.
    uint64_t synced_changes_ = 0;
    bool synced_once_ = false;
    bool scanned_scene_ = false;
    PhysicsStats stats_;
};

/// Bullet's world ray test from `from` to `to`, except that boxes, spheres and capsules (alone or
/// as a body's parts) are met exactly by their geometry: a ray starting on a face or any distance
/// in front of it hits it; one starting inside passes out without a hit.
void ray_test(btCollisionWorld& world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& cb);

}  // namespace engine::detail
