/*
 * Turns walking input, jump and gravity into one displacement per physics step and hands it to the
 * `CharacterMover` on the same object. `vertical_speed_` carries over between steps, while the
 * horizontal part is computed afresh. The mover's grounded state from its previous move decides
 * between take-off and falling.
 */
#include "engine/physics/character_motor.hpp"

#include "engine/core/object.hpp"
#include "engine/physics/character_mover.hpp"

#include <cmath>

namespace engine {

namespace {
// Keeps a grounded capsule pressed to the floor so it follows slopes down.
constexpr float kGroundHold = 1.0f;

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

CharacterMover* CharacterMotor::mover() const { return object().get<CharacterMover>(); }

Vec3 CharacterMotor::velocity() const {
    const CharacterMover* m = mover();
    return m ? m->velocity() : Vec3{0, 0, 0};
}

bool CharacterMotor::grounded() const {
    const CharacterMover* m = mover();
    return m && m->is_grounded();
}

void CharacterMotor::on_physics_step() {
    CharacterMover* m = mover();
    if (!m) return;
    const float dt = float(time().delta());
    Vec3 walk{desired_move_direction.x, 0.0f, desired_move_direction.z};
    // Only longer input is shortened: (1, 0, 1) is scaled to length 1, while a half-length input
    // keeps half speed.
    if (length(walk) > 1.0f) walk = normalized(walk);
    walk *= finite_or_zero(max_speed) * finite_or_zero(speed_multiplier);

    if (m->is_grounded()) {
        // Replaces the speed gathered while falling, so it does not build up on the ground.
        vertical_speed_ = jump ? finite_or_zero(jump_speed) : -kGroundHold;
    } else {
        vertical_speed_ -= finite_or_zero(gravity) * dt;
    }
    const CollisionFlags hit = m->move((walk + axis::up * vertical_speed_) * dt);
    // Without this a capsule under a ceiling would hang there until gravity used up the jump
    // speed.
    if ((hit & collided_above) && vertical_speed_ > 0.0f) vertical_speed_ = 0.0f;
}

void CharacterMotor::declare(Declaration<CharacterMotor>& type) {
    type.field("desired_move_direction", &CharacterMotor::desired_move_direction)
        .field("jump", &CharacterMotor::jump)
        .field("speed_multiplier", &CharacterMotor::speed_multiplier)
        .field("max_speed", &CharacterMotor::max_speed)
        .field("jump_speed", &CharacterMotor::jump_speed)
        .field("gravity", &CharacterMotor::gravity);
}

}  // namespace engine
