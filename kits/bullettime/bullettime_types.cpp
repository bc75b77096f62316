#include "engine/data/declaration.hpp"
#include "kits/bullettime/bullettime.hpp"

namespace bullettime {

void register_types() {
    engine::declare_type<Bullet>("Bullet")
        .field("Damage", &Bullet::Damage)
        .field("HitForce", &Bullet::HitForce)
        .field("Speed", &Bullet::Speed)
        .field("LifeTime", &Bullet::LifeTime)
        .field("pointShoot", &Bullet::pointShoot)
        .field("FirstDetectDistance", &Bullet::FirstDetectDistance)
        .field("TargetDetectDistance", &Bullet::TargetDetectDistance)
        .field("MaxReceivers", &Bullet::MaxReceivers)
        .field("HitParticleLife", &Bullet::HitParticleLife)
        .field("HitLayers", &Bullet::HitLayers);

    engine::declare_type<HitReceiver>("HitReceiver")
        .field("ParticleHit", &HitReceiver::ParticleHit)
        .field("RootObject", &HitReceiver::RootObject)
        .field("DecayFX", &HitReceiver::DecayFX)
        .field("DecayDuration", &HitReceiver::DecayDuration)
        .field("Sounds", &HitReceiver::Sounds)
        .field("StopsBullet", &HitReceiver::StopsBullet);

    engine::declare_type<HitSound>("HitSound").field("Sounds", &HitSound::Sounds);

    engine::declare_type<CameraPreset>("CameraPreset").op("Initialise", &CameraPreset::Initialise);

    engine::declare_type<ActionCamera>("ActionCamera")
        .field("Preset", &ActionCamera::Preset)
        .field("Presets", &ActionCamera::Presets)
        .field("ActionDuration", &ActionCamera::ActionDuration)
        .field("FollowMode", &ActionCamera::FollowMode)
        .field("CollisionAvoidance", &ActionCamera::CollisionAvoidance)
        .field("Length", &ActionCamera::Length)
        .field("LengthMultiplier", &ActionCamera::LengthMultiplier)
        .field("CameraOffset", &ActionCamera::CameraOffset)
        .field("GlideTime", &ActionCamera::GlideTime)
        .field("NormalPhysicsStep", &ActionCamera::NormalPhysicsStep)
        .op("StopAction", &ActionCamera::stop_action)
        .op("ReleaseSlowMotion", &ActionCamera::release_slow_motion);
}

}  // namespace bullettime
