#pragma once
#include "game/targets/ZoneHit.hpp"

namespace game {

/// The rest of a body: plain damage, dead-body variant 0 (`Suffix` 0, `DamageMult` 1).
class Hit_Body : public ZoneHit {
public:
    Hit_Body() : ZoneHit(0, 1.0f) {}
};

}  // namespace game
