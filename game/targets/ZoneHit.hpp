#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "game/targets/DamageManager.hpp"
#include "kits/bullettime/bullettime.hpp"

#include <cstdint>

namespace game {

/// What the body-zone receivers (`Hit_Brain`, `Hit_Heart`, `Hit_Head`, `Hit_Body`) share: a
/// strike on the zone becomes `DamageMult` × the bullet's damage on the body's `DamageManager`,
/// with the zone's death variant, then the hit sound and the impact effect. A zone stops the
/// bullet (`StopsBullet` on by default), so the first zone a shot meets on a body alone decides
/// its damage, its dead-body variant and its score.
class ZoneHit : public bullettime::HitReceiver {
public:
    /// The hit-receiver fields, then the zone's own; each zone type takes these.
    static void declare(engine::Declaration<ZoneHit>& type);

    /// Death variant passed to the body; 2 is the vital-organ variant that scores five-fold.
    int32_t Suffix = 0;
    /// Damage multiplier of the zone.
    float DamageMult = 1.0f;
    /// The body's damage receiver; taken from `RootObject` when the component starts if empty.
    engine::Handle<DamageManager> damageManage;

    /// The damage a bullet of `bullet_damage` deals here: the product formed in single
    /// precision, truncated toward zero (held to the 32-bit range).
    int32_t damage_for(int32_t bullet_damage) const;

    void OnHit(const engine::RaycastHit& hit, bullettime::Bullet& bullet) override;
    void on_start() override;

protected:
    ZoneHit(int32_t suffix, float damage_mult) : Suffix(suffix), DamageMult(damage_mult) {
        StopsBullet = true;
    }
};

}  // namespace game
