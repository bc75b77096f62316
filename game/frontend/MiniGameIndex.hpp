#pragma once
#include "engine/core/core.hpp"

namespace game {

/// Marks its scene object (the reward wheel's entry); no fields, no behaviour.
class MiniGameIndex : public engine::Component {};

}  // namespace game
