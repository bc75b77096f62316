#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declaration.hpp"

namespace game {

/// Places a copy of a template at its object (for scene events).
class fireOn : public engine::Component {
public:
    engine::TemplateRef bullet;

    /// A copy of `bullet` at this object's position, with no rotation.
    void fire();
};

}  // namespace game
