#pragma once
#include "engine/core/core.hpp"

namespace bullettime {

/// What the game's slow-motion relay (one per gameplay scene) derives from, so that camera
/// presets can tell whether the scene has one without knowing the game's class. Presets also
/// accept a component registered under the name "bulletDetector" that does not derive from it.
class DetectorRelay : public engine::Component {};

/// The scene's relay: the first `DetectorRelay` on an active object, else the first component
/// of the type registered as "bulletDetector"; null when there is none.
engine::Component* find_detector_relay(const engine::Scene& scene);

}  // namespace bullettime
