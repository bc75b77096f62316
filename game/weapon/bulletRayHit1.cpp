/*
 * Looks ahead on each physics step of a followed shot and asks for slow motion while a hit zone is
 * in range. runningDetect records the find but does not stop later requests.
 */
#include "game/weapon/bulletRayHit1.hpp"

#include "game/weapon/detection.hpp"
#include "game/weapon/follow.hpp"

namespace game {

void bulletRayHit1::on_physics_step() {
    if (follow::followChk) RunningDetected();
}

void bulletRayHit1::RunningDetected() {
    if (!detail::zone_ahead(*this, kRange, detail::OnScenery::end_chase)) return;
    detail::slow_down_for_impact(kSlowMotionScale);
    runningDetect = true;
}

void bulletRayHit1::declare(engine::Declaration<bulletRayHit1>& type) {
    type.field("runningDetect", &bulletRayHit1::runningDetect)
        .op("RunningDetected", &bulletRayHit1::RunningDetected);
}

}  // namespace game
