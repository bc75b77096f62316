#pragma once
// Private to game/weapon: the look-ahead ray casts the bullet's detectors and the aim ray share.

#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"

#include <cstdint>
#include <optional>

namespace game::detail {

/// What a look-ahead found.
enum class Ahead {
    nothing,   ///< nothing within range
    hit_zone,  ///< a collider whose object carries a target's hit receiver
    obstacle,  ///< anything else
};

/// What a look-ahead found, and the hit when something was struck.
struct Sighting {
    Ahead ahead = Ahead::nothing;
    std::optional<engine::RaycastHit> hit;
};

/// Casts from `from`'s position along its forward axis for `distance` metres, against
/// `layer_mask`. Nothing is struck in a world without physics.
Sighting look_ahead(const engine::Component& from, float distance,
                    uint32_t layer_mask = engine::kDefaultRaycastLayers);

/// What a bullet detector does when scenery lies ahead: the chase of the bullet ends, and with
/// `detach_camera` the camera also comes off the bullet.
enum class OnScenery { end_chase, end_chase_and_detach_camera };

/// One step of a bullet detector: true when a target's hit zone lies within `range` metres ahead
/// of `from`. Scenery ahead ends the chase as `on_scenery` says; nothing in range changes nothing,
/// and the next step looks again.
bool zone_ahead(const engine::Component& from, float range, OnScenery on_scenery);

/// Slows the game to `scale` through the scene's slow-motion relay, when it has one: a detector
/// found a hit zone close ahead.
void slow_down_for_impact(float scale);

/// True when the struck collider's object carries a hit receiver of a target (not a plain
/// surface's, which the aim and the detectors take for scenery).
bool is_hit_zone(const engine::RaycastHit& hit);

}  // namespace game::detail
