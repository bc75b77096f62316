#include "game/targets/Hit_Normal.hpp"

namespace game {

void Hit_Normal::OnHit(const engine::RaycastHit& hit, bullettime::Bullet& bullet) {
    AddAudio(hit.point);
    HitReceiver::OnHit(hit, bullet);
}

}  // namespace game
