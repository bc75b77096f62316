#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace effects {

/// A colour grade of everything its camera draws (the infrared look): brightness, contrast and
/// saturation, then a tint blended in by `Intensity`. Enabled means applied; it sits on the
/// camera's object. Drawing passes each colour through `apply`.
class ColorFilter : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<ColorFilter>& type);

    /// Multiplies the colour.
    engine::Color FilterColor{1.0f, 0.55f, 0.15f, 1.0f};
    /// 0 leaves colours as graded, 1 multiplies them fully by `FilterColor`.
    float Intensity = 1.0f;
    /// Factor on every channel; 1 keeps it.
    float Brightness = 1.0f;
    /// Spread around mid grey; 1 keeps it, 0 flattens to grey.
    float Contrast = 1.0f;
    /// 1 keeps the colour, 0 turns it to its grey of equal luminance, above 1 deepens it.
    float Saturation = 1.0f;

    /// The filtered colour, each channel within 0..1; alpha is kept.
    engine::Color apply(engine::Color in) const;
};

}  // namespace effects
