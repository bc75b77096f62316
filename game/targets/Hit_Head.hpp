#pragma once
#include "game/targets/ZoneHit.hpp"

namespace game {

/// The head of a body: the organs' damage and variant (`Suffix` 2, `DamageMult` 3).
class Hit_Head : public ZoneHit {
public:
    Hit_Head() : ZoneHit(2, 3.0f) {}
    /// The zone fields it shares with the other body zones.
    static void declare(engine::Declaration<Hit_Head>& type) { type.inherit<ZoneHit>(); }
};

}  // namespace game
