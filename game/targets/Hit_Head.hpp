#pragma once
#include "game/targets/ZoneHit.hpp"

namespace game {

/// The head of a body: the organs' damage and variant (`Suffix` 2, `DamageMult` 3).
class Hit_Head : public ZoneHit {
public:
    Hit_Head() : ZoneHit(2, 3.0f) {}
};

}  // namespace game
