#pragma once
/// Physics for the game: colliders on scene objects, trigger volumes, rigid bodies, the
/// character mover and the queries gameplay code asks (ray casts, sphere casts, overlaps).
///
/// Add it to a world with `world.add_subsystem<engine::Physics>()`; components reach it with
/// `world().service<engine::Physics>()` (or `find_service` where a world may go without it). The world steps it once per physics step with the
/// physics step length of its clock, after the components' `on_physics_step`; trigger enter and
/// exit callbacks follow each step.
///
/// Queries see every collider at its object's pose: poses are read before each physics step,
/// again at the first query after a step or in a new frame, and on every query for colliders
/// that have been moving lately. Call `sync_transforms` after teleporting a collider that had
/// been at rest if you query in the same callback. Reading every pose costs a fraction of a
/// microsecond per collider (the object's transform is looked at, nothing more when unchanged).

#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/character_motor.hpp"
#include "engine/physics/character_mover.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/height_field_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

/// Declares the physics component types and their designer-set fields for scene files:
/// "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "HeightFieldCollider",
/// "Rigidbody", "CharacterMover", "CharacterMotor". Values read from files are checked when the
/// shape is built.
void register_physics_types();

/// Layer of objects that ray casts skip unless the mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// The mask queries use by default: every layer except the ignore-ray-cast layer.
inline constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);
/// Longest ray a query casts; longer (or infinite) lengths are cut to it.
inline constexpr float kMaxRayDistance = 100000.0f;

/// The mask bit of one layer (0..31); 0 for a layer outside that range.
constexpr uint32_t layer_bit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

/// Whether a query reports trigger colliders. Queries hit triggers unless told otherwise.
enum class QueryTriggers { collide, ignore };

/// What a ray or sweep query looks for: colliders on a layer in `layers`, triggers or not, within
/// `max_distance` metres of the origin (longer or infinite lengths are cut to `kMaxRayDistance`).
struct RayQuery {
    uint32_t layers = kDefaultRaycastLayers;
    QueryTriggers triggers = QueryTriggers::collide;
    float max_distance = kMaxRayDistance;
};

/// What an overlap query looks for: colliders on a layer in `layers`, triggers or not.
struct OverlapQuery {
    uint32_t layers = kDefaultRaycastLayers;
    QueryTriggers triggers = QueryTriggers::collide;
};

/// One collider struck by a query. `collider` stays valid until the end of the frame (colliders
/// are freed there); keep a `Handle<Collider>` to refer to it later.
struct RaycastHit {
    Vec3 point{0, 0, 0};   ///< world position of the contact
    Vec3 normal{0, 0, 0};  ///< surface normal there, facing the ray's origin
    float distance = 0;    ///< metres from the origin along the ray
    Collider* collider = nullptr;

    SceneObject& object() const { return collider->object(); }
    Transform& transform() const { return collider->object().transform(); }
    Rigidbody* rigidbody() const { return collider->attached_rigidbody(); }
};

/// What the pose synchronisation has done so far, for tests and benchmarks.
struct PhysicsStats {
    uint64_t sync_passes = 0;  ///< passes that looked at the colliders' transforms
    uint64_t poses_read = 0;   ///< colliders and bodies whose pose was read again
};

/// The physics world of one game world (Bullet behind it).
class Physics : public Subsystem {
public:
    Physics();
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// Metres per second squared; (0, -9.81, 0) by default.
    Vec3 gravity() const;
    void set_gravity(Vec3 gravity);

    /// The first collider along the ray from `origin` in `direction` (need not be unit length)
    /// that `query` looks for. A ray that starts in front of a collider hits it however close it
    /// starts; one that starts inside a collider does not hit that collider (a mesh is a surface,
    /// hit from either side: it has no inside). Empty when nothing is struck or the ray is
    /// degenerate (zero or non-finite direction, negative length).
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, const RayQuery& query = {});

    /// Every collider along the ray, each once, farthest first: the last entry is the first
    /// collider the ray meets. Colliders at the same distance come in the order they were made
    /// (see `Collider::creation_sequence`), so a query repeats its order from frame to frame
    /// whatever moved. Callers that need the nearest first reverse or sort it themselves.
    std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 direction, const RayQuery& query = {});
    /// The same into `out` (cleared first), reusing its storage: for callers that cast many rays.
    void raycast_all_into(std::vector<RaycastHit>& out, Vec3 origin, Vec3 direction,
                          const RayQuery& query = {});

    /// Sweeps a sphere of `radius` metres from `origin` along `direction`; the first collider it
    /// touches. `distance` of the hit is how far the sphere's centre travelled.
    std::optional<RaycastHit> sphere_cast(Vec3 origin, float radius, Vec3 direction,
                                          const RayQuery& query = {});
    /// Colliders that overlap the sphere, each once, in the order the broadphase reports them.
    std::vector<Collider*> overlap_sphere(Vec3 centre, float radius, const OverlapQuery& query = {});

    /// World-space triangles (three vertices each, wound so that cross(b - a, c - a) points
    /// out of the solid) of every static collider in the world: not a trigger, not part of a
    /// body, not a character mover, on a layer in `layer_mask`. Spheres and capsules come as
    /// coarse hulls. Navigation builds its mesh from these.
    std::vector<Vec3> static_triangles(uint32_t layer_mask);

    /// Brings every collider and body to where its object is now. Queries and steps do this
    /// themselves; only those whose transform changed since are read again.
    void sync_transforms();
    const PhysicsStats& stats() const;

    /// Colliders in the physics world (each collider once, bodies' colliders included).
    std::size_t collider_count() const;

    void physics_step(World& world, double step_seconds) override;
    void after_physics_step(World& world) override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterMover;
    friend class detail::PhysicsWorld;
    std::unique_ptr<detail::PhysicsWorld> impl_;
};

}  // namespace engine
