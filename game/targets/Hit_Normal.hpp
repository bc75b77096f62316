#pragma once
#include "kits/bullettime/bullettime.hpp"

namespace game {

/// Any other struck surface: the hit sound and the impact effect, no damage.
class Hit_Normal : public bullettime::HitReceiver {
public:
    void OnHit(const engine::RaycastHit& hit, bullettime::Bullet& bullet) override;
};

}  // namespace game
