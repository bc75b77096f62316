#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// A third detector on the bullet: while the shot is followed, the first hit zone within 10 m
/// slows the game to 0.05, once; anything else ends the follow.
class bulletRayHit2 : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<bulletRayHit2>& type);

    static constexpr float kRange = 10.0f;
    static constexpr float kSlowMotionScale = 0.05f;

    /// A hit zone was found within 10 m; the detector stops once it is set.
    bool hitTarget = false;

    void HittingDetect();

    void on_physics_step() override;
};

}  // namespace game
