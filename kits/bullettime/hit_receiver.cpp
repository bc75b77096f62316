/*
 * Reacts to a bullet strike by spawning temporary objects at the hit point: the base `OnHit`
 * copies an impact effect there, and `AddAudio` builds a separate object that plays a sound. The
 * base `OnHit` does not call `AddAudio`, so a receiver that wants sound must call it. Both objects
 * are given to the world's delayed destroy, and the receiver keeps no reference to them.
 */
#include "kits/bullettime/hit_receiver.hpp"

#include "kits/bullettime/bullet.hpp"
#include "kits/bullettime/hit_sound.hpp"

#include <algorithm>
#include <cmath>

namespace bullettime {

void HitReceiver::on_create() {
    if (!RootObject) RootObject = &object().root();
}

void HitReceiver::OnHit(const engine::RaycastHit& hit, Bullet& bullet) {
    engine::SceneObject* effect = DecayFX.get();
    if (!effect) return;
    // A bullet flying level along (0, 0, 1) gives (0, -0.2, 1), about 11 degrees below the
    // horizon.
    const engine::Vec3 facing = bullet.forward() - engine::axis::up * 0.2f;
    engine::SceneObject& copy = world().instantiate(*effect, hit.point, engine::look_rotation(facing));
    const float life = std::isfinite(DecayDuration) ? std::max(DecayDuration, 0.0f) : 0.0f;
    world().destroy(copy, life);
}

void HitReceiver::AddAudio(engine::Vec3 point) {
    engine::SceneObject& sound = world().create_object("SoundHit");
    sound.transform().set_position(point);
    // `play` looks for this source on the same object and returns silently without one, so it is
    // added first.
    sound.add<engine::AudioSource>();
    auto& hit_sound = sound.add<HitSound>();
    hit_sound.Sounds = Sounds;
    hit_sound.play();
    world().destroy(sound, kSoundHitSeconds);
}

void HitReceiver::declare(engine::Declaration<HitReceiver>& type) {
    type.field("ParticleHit", &HitReceiver::ParticleHit)
        .field("RootObject", &HitReceiver::RootObject)
        .field("DecayFX", &HitReceiver::DecayFX)
        .field("DecayDuration", &HitReceiver::DecayDuration)
        .field("Sounds", &HitReceiver::Sounds)
        .field("StopsBullet", &HitReceiver::StopsBullet);
}

}  // namespace bullettime
