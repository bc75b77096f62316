#pragma once
#include "engine/data/declare.hpp"
#include "kits/bullettime/bullettime.hpp"

namespace game {

/// The camera preset of the kit camera's ride with the bullet: it starts on the bullet, swings
/// beside it when a target is detected, slows the game (0.015 for 10 real seconds) and, on the
/// strike, watches the hit point at 0.5 for 1.6 real seconds. It asks for slow motion only while
/// the level is being played and no followed shot's launch is timing itself, so neither a
/// panel's nor the pause's nor the launch's time scale is overridden.
class BulletFollower : public bullettime::CameraPreset {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<BulletFollower>& type);

    /// Real seconds each action of the kit camera lasts.
    static constexpr float kActionSeconds = 2.0f;
    static constexpr float kDetectedScale = 0.015f;
    static constexpr float kDetectedSeconds = 10.0f;
    static constexpr float kDetectedLength = 0.2f;
    static constexpr float kHitScale = 0.5f;
    static constexpr float kHitSeconds = 1.6f;

    /// Metres of the kit camera's offset from the bullet, to its right and behind it.
    float ZoomMulti = 1.0f;

    void Shoot(engine::SceneObject& bullet) override;
    void FirstDetected(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                       engine::Vec3 point) override;
    void TargetDetected(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                        engine::Vec3 point) override;
    void TargetHited(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                     engine::Vec3 point) override;

private:
    /// The ride beside the bullet, looking at `look_at`.
    void ride(bullettime::ActionCamera& camera, engine::SceneObject& bullet,
              engine::SceneObject& look_at);
};

}  // namespace game
