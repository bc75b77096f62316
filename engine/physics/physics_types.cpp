#include "engine/data/data.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

void register_physics_types() {
    declare_type<BoxCollider>("BoxCollider")
        .field("is_trigger", &BoxCollider::is_trigger_)
        .field("size", &BoxCollider::size_)
        .field("centre", &BoxCollider::centre_);
    declare_type<SphereCollider>("SphereCollider")
        .field("is_trigger", &SphereCollider::is_trigger_)
        .field("radius", &SphereCollider::radius_)
        .field("centre", &SphereCollider::centre_);
    declare_type<CapsuleCollider>("CapsuleCollider")
        .field("is_trigger", &CapsuleCollider::is_trigger_)
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_)
        .field("centre", &CapsuleCollider::centre_);
    // Its triangles come from code (`set_mesh`); scene files only mark it a trigger or not.
    declare_type<MeshCollider>("MeshCollider").field("is_trigger", &MeshCollider::is_trigger_);
    declare_type<HeightFieldCollider>("HeightFieldCollider")
        .field("is_trigger", &HeightFieldCollider::is_trigger_)
        .field("columns", &HeightFieldCollider::columns_)
        .field("rows", &HeightFieldCollider::rows_)
        .field("heights", &HeightFieldCollider::heights_)
        .field("size", &HeightFieldCollider::size_);
    declare_type<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass_)
        .field("use_gravity", &Rigidbody::use_gravity_)
        .field("is_kinematic", &Rigidbody::kinematic_)
        .field("freeze_rotation", &Rigidbody::freeze_rotation_)
        .field("drag", &Rigidbody::drag_)
        .field("angular_drag", &Rigidbody::angular_drag_);
    declare_type<CharacterMover>("CharacterMover")
        .field("radius", &CharacterMover::radius_)
        .field("height", &CharacterMover::height_)
        .field("centre", &CharacterMover::centre_)
        .field("step_offset", &CharacterMover::step_offset_)
        .field("slope_limit", &CharacterMover::slope_limit_)
        .field("skin_width", &CharacterMover::skin_width_);
    declare_type<CharacterMotor>("CharacterMotor")
        .field("desired_move_direction", &CharacterMotor::desired_move_direction)
        .field("jump", &CharacterMotor::jump)
        .field("speed_multiplier", &CharacterMotor::speed_multiplier)
        .field("max_speed", &CharacterMotor::max_speed)
        .field("jump_speed", &CharacterMotor::jump_speed)
        .field("gravity", &CharacterMotor::gravity);
}

}  // namespace engine
