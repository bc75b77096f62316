#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/physics/physics.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace bullettime {

class CameraPreset;
class HitReceiver;

/// The projectile of a shot. Disabled in its template, it flies along its forward axis from
/// the moment it is enabled. Each physics step it casts the segment it is about to travel, so a
/// fast bullet never passes through a thin collider, and for each collider on it, nearest first:
///
/// - a hit zone (its object carries a `HitReceiver`), each struck once: a copy of the
///   receiver's `ParticleHit` at the hit point, the bullet moves there, the receiver's `OnHit`,
///   then the bullet's `Damage` as a float under the name "ApplyDamage" to the struck object
///   and each of its ancestors; the bullet flies on (up to `MaxReceivers` zones) unless the
///   receiver `StopsBullet`;
/// - anything else (solid; trigger volumes without a receiver are passed): the bullet moves to
///   the hit point and its flight ends.
///
/// A flight that ends, by a strike or when `LifeTime` runs out, runs the end-of-shot action and
/// then destroys the bullet object; a bullet destroyed otherwise runs it when destroyed. Either
/// way it runs once per bullet. Look-aheads report the preset that the kit camera handed to the
/// bullet at its creation: `Shoot` then, `FirstDetected` and `TargetDetected` once each when the
/// far and the near look-ahead first find a hit zone, `TargetHited` at the first hit-zone strike.
/// A receiver that `is_surface` is struck like any other but is no target: the look-aheads take
/// it for scenery and no preset hears of its strike.
class Bullet : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Bullet>& type);

    int Damage = 10;
    int HitForce = 100;
    /// Metres per second of game time.
    float Speed = 400.0f;
    /// Game seconds of flight before the bullet is destroyed.
    float LifeTime = 3.0f;
    /// Where the shot started: the bullet's position when it was created, and again when it
    /// starts flying.
    engine::Vec3 pointShoot{0, 0, 0};
    /// Metres of the far look-ahead (`FirstDetected`).
    float FirstDetectDistance = 2000.0f;
    /// Metres of the near look-ahead (`TargetDetected`).
    float TargetDetectDistance = 30.0f;
    /// Hit zones the bullet passes through; the flight ends at the last one.
    int MaxReceivers = 10;
    /// Game seconds a copy of a receiver's `ParticleHit` stays.
    float HitParticleLife = 5.0f;
    /// Layers the bullet strikes (every layer except the ignore-ray-cast layer by default).
    int32_t HitLayers = static_cast<int32_t>(engine::kDefaultRaycastLayers);

    /// The direction it flies (its forward axis), unit length.
    engine::Vec3 forward() const;
    /// The preset handed to this bullet when it was created, or null.
    CameraPreset* preset() const;
    /// Enabled at least once and not yet ended.
    bool flying() const { return launched_ && !ended_; }
    /// Game seconds flown so far.
    float flight_time() const { return flown_; }

    void on_create() override;
    void on_enable() override;
    void on_physics_step() override;
    void on_destroy() override;

private:
    struct Strike {
        engine::RaycastHit hit;
        HitReceiver* receiver;
    };
    /// What lies along the ray within `distance`, nearest first, without the bullet's own
    /// colliders, colliders already struck, and trigger volumes that are not hit zones.
    std::vector<Strike> along(engine::Vec3 origin, engine::Vec3 direction, float distance);
    void look_ahead();
    void advance(float distance);
    void strike(const engine::RaycastHit& hit, HitReceiver& receiver);
    void end_flight();
    void run_end_of_shot();
    engine::Physics* physics() const;

    engine::Handle<CameraPreset> preset_;
    std::vector<engine::Handle<engine::Collider>> struck_;
    float flown_ = 0.0f;
    int receivers_struck_ = 0;
    bool launched_ = false;
    bool ended_ = false;
    bool first_detected_ = false;
    bool target_detected_ = false;
    bool target_hit_ = false;
    bool end_of_shot_ran_ = false;
};

}  // namespace bullettime
