/*
 * Moves a wandering body one step per frame. A frame counter decides when a new target and state
 * are drawn; each frame then checks the ground, turns the body, sets the horizontal direction and
 * moves. Gravity builds up in fallvelocity, which is written into the direction last, just before
 * the move.
 */
#include "game/targets/Enemy.hpp"

#include "engine/anim/anim.hpp"

#include <algorithm>

namespace game {

namespace {

/// Linear blend of two rotations, the short way round, renormalised.
engine::Quat blend(engine::Quat from, engine::Quat to, float t) {
    // A quaternion and its negative are the same rotation; a negative dot product means the blend
    // would take the long way round, so one end is flipped.
    if (glm::dot(from, to) < 0.0f) to = -to;
    const engine::Quat mixed = from * (1.0f - t) + to * t;
    return glm::normalize(mixed);
}

}  // namespace

void Enemy::on_start() {
    if (!Myself) Myself = &object();
    characterController = object().get<engine::CharacterMover>();
    if (engine::SceneObject* body = Myself.get()) {
        if (auto* player = body->get<engine::AnimationPlayer>()) player->play_queued(IdlePose);
    }
}

void Enemy::on_frame() {
    const float dt = static_cast<float>(time().delta());
    // A drawn count of 100 is counted down over 100 frames and the next frame decides, so 101
    // frames pass between decisions.
    if (timethink <= 0) decide();
    else --timethink;
    isGrounded = GroundChecking();
    // Level with the body, so that it turns without tilting up or down.
    targetPosition.y = transform().position().y;
    turn_toward_target(dt);
    steer(dt);
    // Set after steer, which overwrites the whole vector and would otherwise wipe out or blend the
    // falling speed.
    moveDirection.y = fallvelocity;
    if (engine::CharacterMover* mover = characterController.get()) mover->move(moveDirection * Speed * dt);
    // At 0.02 s a frame and GravityMult 1 this adds -1.8; it counts from the next frame's move.
    if (!isGrounded) fallvelocity += GravityMult * kEnemyGravity * dt;
}

void Enemy::decide() {
    // Draws in this order: x, z, the frame count, the state.
    const int x = random().range(-kEnemyTargetRange, kEnemyTargetRange);
    const int z = random().range(-kEnemyTargetRange, kEnemyTargetRange);
    targetPosition = {float(x), 0.0f, float(z)};
    timethink = random().range(kEnemyMinThinkFrames, kEnemyMaxThinkFrames);
    // The upper bound is excluded: 0 runs, 1 idles.
    state = random().range(0, 2);
}

void Enemy::turn_toward_target(float dt) {
    const engine::Vec3 toward = engine::normalized(targetPosition - transform().position());
    // Standing on the target there is nothing to turn toward.
    if (engine::length(toward) == 0.0f) return;
    // A 0.02 s frame covers 0.1 of the remaining turn; the clamp keeps frames over 0.2 s from
    // overshooting.
    const float t = std::clamp(dt * kEnemyTurnRate, 0.0f, 1.0f);
    transform().set_rotation(blend(transform().rotation(), engine::look_rotation(toward), t));
}

void Enemy::steer(float dt) {
    if (state == 0) {
        cross_fade(RunPose);
        const engine::Vec3 toward = engine::normalized(targetPosition - transform().position());
        moveDirection = engine::lerp(moveDirection, toward, std::clamp(dt * Slip, 0.0f, 1.0f));
    } else if (state == 1) {
        cross_fade(IdlePose);
        moveDirection = {0, 0, 0};
    }
}

void Enemy::cross_fade(const std::string& clip) {
    engine::SceneObject* body = Myself.get();
    if (!body) return;
    if (auto* player = body->get<engine::AnimationPlayer>()) player->cross_fade(clip, kEnemyCrossFade);
}

bool Enemy::GroundChecking() {
    const auto* collider = object().get<engine::Collider>();
    if (!collider) return false;
    if (engine::CharacterMover* mover = characterController.get(); mover && mover->is_grounded()) return true;
    engine::Physics* physics = world().find_service<engine::Physics>();
    if (!physics) return false;
    // The reach is 0.2 m with the default distance.
    return physics->raycast(collider->bounds().centre(), engine::axis::down,
                            {.max_distance = DistanceToGround + 0.1f})
        .has_value();
}

void Enemy::declare(engine::Declaration<Enemy>& type) {
    type.field("GravityMult", &Enemy::GravityMult)
        .field("Slip", &Enemy::Slip)
        .field("fallvelocity", &Enemy::fallvelocity)
        .field("moveDirection", &Enemy::moveDirection)
        .field("Myself", &Enemy::Myself)
        .field("Speed", &Enemy::Speed)
        .field("targetPosition", &Enemy::targetPosition)
        .field("timethink", &Enemy::timethink)
        .field("RunPose", &Enemy::RunPose)
        .field("IdlePose", &Enemy::IdlePose)
        .field("state", &Enemy::state)
        .field("characterController", &Enemy::characterController)
        .field("DistanceToGround", &Enemy::DistanceToGround)
        .field("isGrounded", &Enemy::isGrounded)
        .op("GroundChecking", &Enemy::GroundChecking);
}

}  // namespace game
