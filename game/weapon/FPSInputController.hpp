#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

class FPSController;
class GunHanddle;

/// The input binding on the rig's root: reads the virtual axes, buttons and keys by name every
/// frame and drives the look controller and the gun holder of the same object. Left Shift
/// writes the breath target only while held and on its release, so the HUD's hold-breath
/// control (bound to `GunHanddle.HoldBreath`) is not undone the next frame.
class FPSInputController : public engine::Component {
public:
    /// Placed by scenes; it has no designer-set fields.
    static void declare(engine::Declaration<FPSInputController>&) {}

    /// Frames per second the engine aims at while the rig plays.
    static constexpr int kFrameRateTarget = 1000;

    /// Taken from this object when the component is created.
    engine::Handle<GunHanddle> gunHanddle;
    engine::Handle<FPSController> FPSmotor;

    void on_create() override;
    void on_start() override;
    void on_frame() override;

private:
    void drive_look(FPSController& look);
    void drive_rifle(GunHanddle& holder);
};

}  // namespace game
