#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

namespace game {

/// The zoom gauge on a HUD widget: half a circle, its arc filled and its knob turned by the
/// gauge value every frame.
class CurveSlider : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<CurveSlider>& type);

    /// A radially filled image: the gauge's arc.
    engine::Handle<engine::UiImage> _Bar;
    /// The gauge's knob, turned about its centre.
    engine::Handle<engine::UiTransform> button;
    /// 0 to 100; 100 fills half the arc and turns the knob -180 degrees.
    float _ScopeValue = 0.0f;

    void on_frame() override;
};

}  // namespace game
