#pragma once
#include "engine/core/core.hpp"

namespace game::ThirdPersonCover {

/// A marker on animals that scenes carry; it has no behaviour.
class Animal_Detection : public engine::Component {};

}  // namespace game::ThirdPersonCover
