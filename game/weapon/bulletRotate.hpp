#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// Spins its object (the bullet model) about its own forward axis.
class bulletRotate : public engine::Component {
public:
    /// Placed by scenes; it has no designer-set fields.
    static void declare(engine::Declaration<bulletRotate>&) {}

    /// Degrees per second of game time.
    static constexpr float kDegreesPerSecond = 1000.0f;

    void on_frame() override;
};

}  // namespace game
