#include "game/weapon/bulletRayHit2.hpp"

#include "game/weapon/bulletDetector.hpp"
#include "game/weapon/detection.hpp"
#include "game/weapon/follow.hpp"

namespace game {

void bulletRayHit2::on_physics_step() {
    if (follow::followChk && !hitTarget) HittingDetect();
}

void bulletRayHit2::HittingDetect() {
    switch (detail::look_ahead(*this, kRange)) {
        case detail::Ahead::hit_zone:
            if (bulletDetector* relay = bulletDetector::instance.get())
                relay->slowMotionNow(kSlowMotionScale, bulletDetector::kHoldDuration);
            hitTarget = true;
            break;
        case detail::Ahead::obstacle:
            follow::followChk = false;
            break;
        case detail::Ahead::nothing:
            break;
    }
}

void bulletRayHit2::declare(engine::Declaration<bulletRayHit2>& type) {
    type.field("hitTarget", &bulletRayHit2::hitTarget)
        .op("HittingDetect", &bulletRayHit2::HittingDetect);
}

}  // namespace game
