#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// Marks its scene object (the reward wheel's entry); no fields, no behaviour.
class MiniGameIndex : public engine::Component {
public:
    /// Placed by scenes; it has no designer-set fields.
    static void declare(engine::Declaration<MiniGameIndex>&) {}
};

}  // namespace game
