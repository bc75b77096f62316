#include "game/mission/TimeManager.hpp"

#include <algorithm>
#include <cmath>

namespace game {

void TimeManager::DoSlowotion(float timeValue, float duration) {
    slowDownFactor = timeValue;
    slowDownLength = duration;
    engine::Time& clock = world().time();
    clock.set_time_scale(timeValue);
    // A scale of 0 would ask for a zero-length physics step, which the clock refuses; keep
    // the last step then.
    const double step = clock.time_scale() * kNormalPhysicsStep;
    if (step > 0.0) clock.set_physics_step(step);
}

void TimeManager::on_frame() {
    engine::Time& clock = world().time();
    // A zero length means an instant recovery: straight to the ceiling, without dividing by 0.
    const double raised = slowDownLength == 0.0f
                              ? kMaxRecoveredScale
                              : clock.time_scale() + clock.real_delta() / slowDownLength;
    const double bounded = std::isfinite(raised) ? raised : kMaxRecoveredScale;
    clock.set_time_scale(std::clamp(bounded, kMinRecoveredScale, kMaxRecoveredScale));
}

void TimeManager::declare(engine::Declaration<TimeManager>& type) {
    type.field("slowDownFactor", &TimeManager::slowDownFactor)
        .field("slowDownLength", &TimeManager::slowDownLength);
}

}  // namespace game
