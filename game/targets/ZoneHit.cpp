/*
 * Converts a bullet strike on a body zone into damage on the body's DamageManager, which the start
 * step looks up through RootObject unless one is already set.
 */
#include "game/targets/ZoneHit.hpp"

#include "engine/math/math.hpp"

namespace game {

void ZoneHit::on_start() {
    if (damageManage) return;
    if (engine::SceneObject* body = RootObject.get()) damageManage = body->get<DamageManager>();
}

// With DamageMult 1.5 and a bullet damage of 25 the product is 37.5, and the zone deals 37.
int32_t ZoneHit::damage_for(int32_t bullet_damage) const {
    const float product = DamageMult * static_cast<float>(bullet_damage);
    return engine::truncate_int32(double(product));
}

void ZoneHit::OnHit(const engine::RaycastHit& hit, bullettime::Bullet& bullet) {
    // Measured from where the shot was fired, not from the bullet's present position.
    const float distance = engine::distance(bullet.pointShoot, hit.point);
    // Without a manager the strike deals no damage but still sounds and reaches the base receiver.
    if (DamageManager* body = damageManage.get()) {
        const engine::Vec3 push = bullet.forward() * static_cast<float>(bullet.HitForce);
        body->ApplyDamage(damage_for(bullet.Damage), push, distance, Suffix);
    }
    AddAudio(hit.point);
    HitReceiver::OnHit(hit, bullet);
}

void ZoneHit::declare(engine::Declaration<ZoneHit>& type) {
    type.inherit<bullettime::HitReceiver>()
        .field("Suffix", &ZoneHit::Suffix)
        .field("DamageMult", &ZoneHit::DamageMult)
        .field("damageManage", &ZoneHit::damageManage);
}

}  // namespace game
