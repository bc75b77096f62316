/*
 * Plays the hit sound at the struck point, then hands the hit to the base receiver.
 */
#include "game/targets/Hit_Normal.hpp"

namespace game {

void Hit_Normal::OnHit(const engine::RaycastHit& hit, bullettime::Bullet& bullet) {
    AddAudio(hit.point);
    HitReceiver::OnHit(hit, bullet);
}

void Hit_Normal::declare(engine::Declaration<Hit_Normal>& type) { type.inherit<bullettime::HitReceiver>(); }

}  // namespace game
