#include "game/weapon/bulletRayHit1.hpp"

#include "game/weapon/bulletDetector.hpp"
#include "game/weapon/detection.hpp"
#include "game/weapon/follow.hpp"

namespace game {

void bulletRayHit1::on_physics_step() {
    if (follow::followChk) RunningDetected();
}

void bulletRayHit1::RunningDetected() {
    switch (detail::look_ahead(*this, kRange)) {
        case detail::Ahead::hit_zone:
            if (bulletDetector* relay = bulletDetector::instance.get())
                relay->slowMotionNow(kSlowMotionScale, bulletDetector::kHoldDuration);
            runningDetect = true;
            break;
        case detail::Ahead::obstacle:
            follow::followChk = false;
            break;
        case detail::Ahead::nothing:
            break;
    }
}

void bulletRayHit1::declare(engine::Declaration<bulletRayHit1>& type) {
    type.field("runningDetect", &bulletRayHit1::runningDetect)
        .op("RunningDetected", &bulletRayHit1::RunningDetected);
}

}  // namespace game
