#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// Switches its own object off 2.5 game seconds after it starts.
class camoff : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<camoff>& type);

    static constexpr double kDelay = 2.5;

    /// Deactivates this object.
    void Off();

    void on_start() override;
};

}  // namespace game
