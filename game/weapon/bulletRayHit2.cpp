/*
 * Asks for slow motion at the first hit zone in range. hitTarget is tested in the physics step,
 * not in HittingDetect, so calling the operation directly looks again.
 */
#include "game/weapon/bulletRayHit2.hpp"

#include "game/weapon/detection.hpp"
#include "game/weapon/follow.hpp"

namespace game {

void bulletRayHit2::on_physics_step() {
    if (follow::followChk && !hitTarget) HittingDetect();
}

void bulletRayHit2::HittingDetect() {
    if (!detail::zone_ahead(*this, kRange, detail::OnScenery::end_chase)) return;
    detail::slow_down_for_impact(kSlowMotionScale);
    hitTarget = true;
}

void bulletRayHit2::declare(engine::Declaration<bulletRayHit2>& type) {
    type.field("hitTarget", &bulletRayHit2::hitTarget)
        .op("HittingDetect", &bulletRayHit2::HittingDetect);
}

}  // namespace game
