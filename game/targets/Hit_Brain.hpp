#pragma once
#include "game/targets/ZoneHit.hpp"

namespace game {

/// The brain of a body: vital-organ damage (`Suffix` 2, `DamageMult` 3).
class Hit_Brain : public ZoneHit {
public:
    Hit_Brain() : ZoneHit(2, 3.0f) {}
    /// The zone fields it shares with the other body zones.
    static void declare(engine::Declaration<Hit_Brain>& type) { type.inherit<ZoneHit>(); }
};

}  // namespace game
