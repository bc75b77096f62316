#pragma once
// Private to game/weapon: the look-ahead ray casts the bullet's detectors and the aim ray share.

#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"

#include <cstdint>

namespace game::detail {

/// What a look-ahead found.
enum class Ahead {
    nothing,   ///< nothing within range
    hit_zone,  ///< a collider whose object carries a target's hit receiver
    obstacle,  ///< anything else
};

/// Casts from `from`'s position along its forward axis for `distance` metres, against
/// `layer_mask`; `hit` is filled when something is struck. Nothing is struck in a world without
/// physics.
Ahead look_ahead(const engine::Component& from, float distance, engine::RaycastHit& hit,
                 uint32_t layer_mask = engine::kDefaultRaycastLayers);
inline Ahead look_ahead(const engine::Component& from, float distance) {
    engine::RaycastHit ignored;
    return look_ahead(from, distance, ignored);
}

/// True when the struck collider's object carries a hit receiver of a target (not a plain
/// surface's, which the aim and the detectors take for scenery).
bool is_hit_zone(const engine::RaycastHit& hit);

}  // namespace game::detail
