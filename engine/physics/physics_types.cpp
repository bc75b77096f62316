/*
 * Ties each physics component class to the name scene files use for it, so data that names a
 * component can be turned into the matching type.
 */
#include "engine/data/data.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

void register_physics_types() {
    register_type<BoxCollider>("BoxCollider");
    register_type<SphereCollider>("SphereCollider");
    register_type<CapsuleCollider>("CapsuleCollider");
    register_type<MeshCollider>("MeshCollider");
    register_type<HeightFieldCollider>("HeightFieldCollider");
    register_type<Rigidbody>("Rigidbody");
    register_type<CharacterMover>("CharacterMover");
    register_type<CharacterMotor>("CharacterMotor");
}

}  // namespace engine
