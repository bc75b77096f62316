#pragma once
#include "game/targets/ZoneHit.hpp"

namespace game {

/// The brain of a body: vital-organ damage (`Suffix` 2, `DamageMult` 3).
class Hit_Brain : public ZoneHit {
public:
    Hit_Brain() : ZoneHit(2, 3.0f) {}
};

}  // namespace game
