#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// A second detector on the bullet: while the shot is followed, a hit zone within 40 m slows
/// the game to 0.01 (every physics step it stays in range); anything else ends the follow.
class bulletRayHit1 : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<bulletRayHit1>& type);

    static constexpr float kRange = 40.0f;
    static constexpr float kSlowMotionScale = 0.01f;

    /// A hit zone was found within 40 m.
    bool runningDetect = false;

    void RunningDetected();

    void on_physics_step() override;
};

}  // namespace game
