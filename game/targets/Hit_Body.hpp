#pragma once
#include "game/targets/ZoneHit.hpp"

namespace game {

/// The rest of a body: plain damage, dead-body variant 0 (`Suffix` 0, `DamageMult` 1).
class Hit_Body : public ZoneHit {
public:
    Hit_Body() : ZoneHit(0, 1.0f) {}
    /// The zone fields it shares with the other body zones.
    static void declare(engine::Declaration<Hit_Body>& type) { type.inherit<ZoneHit>(); }
};

}  // namespace game
