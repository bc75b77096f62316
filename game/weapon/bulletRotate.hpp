#pragma once
#include "engine/core/core.hpp"

namespace game {

/// Spins its object (the bullet model) about its own forward axis.
class bulletRotate : public engine::Component {
public:
    /// Degrees per second of game time.
    static constexpr float kDegreesPerSecond = 1000.0f;

    void on_frame() override;
};

}  // namespace game
