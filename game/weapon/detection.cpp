/*
 * Casts a ray ahead of a component and sorts the result into nothing, a hit zone or an obstacle.
 * zone_ahead builds on look_ahead and turns an obstacle into changes of the flags shared with
 * follow and Gun, while slow_down_for_impact hands a scale to the relay that started last.
 */
#include "game/weapon/detection.hpp"

#include "game/weapon/Gun.hpp"
#include "game/weapon/bulletDetector.hpp"
#include "game/weapon/follow.hpp"
#include "kits/bullettime/bullettime.hpp"

#include <utility>

namespace game::detail {

bool is_hit_zone(const engine::RaycastHit& hit) {
    if (!hit.collider) return false;
    const auto* receiver = hit.collider->object().get<bullettime::HitReceiver>();
    return receiver && !receiver->is_surface();
}

Sighting look_ahead(const engine::Component& from, float distance, uint32_t layer_mask) {
    engine::Physics* physics = from.world().find_service<engine::Physics>();
    if (!physics) return {};
    const engine::Transform& t = from.transform();
    std::optional<engine::RaycastHit> found =
        physics->raycast(t.position(), t.forward(), {.layers = layer_mask, .max_distance = distance});
    if (!found) return {};
    // Sorted before the hit is moved into the result, as the test needs its collider.
    const Ahead ahead = is_hit_zone(*found) ? Ahead::hit_zone : Ahead::obstacle;
    return {ahead, std::move(found)};
}

bool zone_ahead(const engine::Component& from, float range, OnScenery on_scenery) {
    switch (look_ahead(from, range).ahead) {
        case Ahead::hit_zone:
            return true;
        case Ahead::obstacle:
            // Raised only for callers that ask; bulletRayHit lowers it on start.
            if (on_scenery == OnScenery::end_chase_and_detach_camera) Gun::camDetachChk = true;
            follow::followChk = false;
            return false;
        case Ahead::nothing:
            return false;
    }
    // Each case above returns; this gives the function a value on its formal last path.
    return false;
}

void slow_down_for_impact(float scale) {
    if (bulletDetector* relay = bulletDetector::instance.get())
        relay->slowMotionNow(scale, bulletDetector::kHoldDuration);
}

}  // namespace game::detail
