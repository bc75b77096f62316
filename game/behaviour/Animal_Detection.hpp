#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game::ThirdPersonCover {

/// A marker on animals that scenes carry; it has no behaviour.
class Animal_Detection : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Animal_Detection>& type);
};

}  // namespace game::ThirdPersonCover
