#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/render/render.hpp"

namespace game {

/// Keeps its object's camera at the field of view of `NormalCam` every frame, so an overlay
/// camera (the thermal one) follows the scope's zoom.
class ThermalCamView : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<ThermalCamView>& type);

    /// The player's camera whose field of view is copied.
    engine::Handle<engine::Camera> NormalCam;

    void on_frame() override;
};

}  // namespace game
