#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace effects {

/// Depth-of-field for its camera: sharp around a focus distance, blurred in front of and beyond
/// it. With a `FocusTarget` the focus follows that object (the bullet of a followed shot). Enabled
/// means applied; it sits on the camera's object. Drawing asks `blur_radius` per depth.
class BlurFocus : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<BlurFocus>& type);

    /// Metres from the camera that are sharpest, when there is no target.
    float FocusDistance = 10.0f;
    /// When set, the focus distance is the camera's distance to this object.
    engine::Handle<engine::SceneObject> FocusTarget;
    /// Metres of depth around the focus distance that stay fully sharp.
    float FocusRange = 2.0f;
    /// Metres beyond the sharp band over which the blur grows to `MaxBlur`.
    float Falloff = 10.0f;
    /// Largest blur radius, in pixels.
    float MaxBlur = 4.0f;

    /// The distance in focus now, in metres (never negative).
    float focus_distance() const;
    /// The blur radius in pixels for something `depth` metres in front of the camera.
    float blur_radius(float depth) const;
};

}  // namespace effects
