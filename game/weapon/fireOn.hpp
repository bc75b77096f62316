#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// Places a copy of a template at its object (for scene events).
class fireOn : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<fireOn>& type);

    engine::TemplateRef bullet;

    /// A copy of `bullet` at this object's position, with no rotation.
    void fire();
};

}  // namespace game
