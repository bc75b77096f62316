#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/physics/physics.hpp"

#include <cstdint>
#include <string>

namespace game {

/// A wandering soldier on a character mover: every 101 to 500 frames it picks a random spot of
/// the ground plane and either runs toward it or stands idle, turning toward it in both cases,
/// falling under its own gravity and playing the run or idle clip. Health and death belong to
/// its `DamageCharacter`.
class Enemy : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Enemy>& type);

    /// Gravity multiplier.
    float GravityMult = 1.0f;
    /// How fast the move direction turns toward the target, per second.
    float Slip = 10.0f;
    /// Current vertical speed factor (times `Speed` is metres per second).
    float fallvelocity = 0.0f;
    /// Horizontal part toward the target (length up to 1), vertical part `fallvelocity`.
    engine::Vec3 moveDirection{0, 0, 0};
    /// The object whose clips are played; the enemy itself when empty.
    engine::Handle<engine::SceneObject> Myself;
    /// Run speed in metres per second.
    float Speed = 3.0f;
    /// The spot it is heading for, level with it.
    engine::Vec3 targetPosition{0, 0, 0};
    /// Frames left until the next decision.
    int32_t timethink = 0;
    std::string RunPose = "Run";
    std::string IdlePose = "Idle";
    /// 0: run toward the target; 1: stand idle.
    int32_t state = 0;
    /// The mover on the same object, taken when the component starts.
    engine::Handle<engine::CharacterMover> characterController;
    /// Reach of the ground probe below the collider's centre, in metres.
    float DistanceToGround = 0.1f;
    /// Result of the last ground check.
    bool isGrounded = false;

    /// Whether the enemy stands on ground: the mover says so, or a short ray from the centre of
    /// its collider straight down strikes something. Never without a collider.
    bool GroundChecking();

    void on_start() override;
    void on_frame() override;

private:
    void decide();
    void turn_toward_target(float dt);
    void steer(float dt);
    void cross_fade(const std::string& clip);
};

/// Half the side of the square of ground, around the world origin, that targets are drawn in.
inline constexpr int kEnemyTargetRange = 200;
inline constexpr int kEnemyMinThinkFrames = 100;
inline constexpr int kEnemyMaxThinkFrames = 500;
/// Gravity in units of `fallvelocity` per second, before `GravityMult`.
inline constexpr float kEnemyGravity = -90.0f;
inline constexpr float kEnemyTurnRate = 5.0f;
inline constexpr double kEnemyCrossFade = 0.3;

}  // namespace game
