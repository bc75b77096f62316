#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// The slow-motion controller: sets the global time scale and the physics step together, and
/// while enabled lets the scale recover gradually, never above 0.5 on its own.
class TimeManager : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<TimeManager>& type);

    /// Physics step length at normal speed, in seconds.
    static constexpr double kNormalPhysicsStep = 0.02;
    static constexpr double kMinRecoveredScale = 0.000001;
    static constexpr double kMaxRecoveredScale = 0.5;

    /// The time scale last requested.
    float slowDownFactor = 1.0f;
    /// Real seconds over which the scale recovers by 1.
    float slowDownLength = 1.0f;

    /// Time scale = `timeValue`, physics step = that scale × 0.02 s; remembers both values.
    void DoSlowotion(float timeValue, float duration);

    /// Raises the scale by the frame's real time / `slowDownLength`, held to 0.000001 .. 0.5.
    void on_frame() override;
};

}  // namespace game
