#pragma once
#include "engine/core/core.hpp"

namespace game {

/// Switches its own object off 2.5 game seconds after it starts.
class camoff : public engine::Component {
public:
    static constexpr double kDelay = 2.5;

    /// Deactivates this object.
    void Off();

    void on_start() override;
};

}  // namespace game
