#pragma once
#include "engine/data/declare.hpp"
#include "kits/bullettime/bullettime.hpp"

namespace game {

/// The camera preset that marks a shot as followed once the bullet finds a target, so the
/// bullet's detectors start working even for a shot fired without a green aim mark.
class follow : public bullettime::CameraPreset {
public:
    /// Placed by scenes; it has no designer-set fields (nor the preset's operations).
    static void declare(engine::Declaration<follow>&) {}

    /// The current shot is followed by the bullet camera. Raised by the shot from the aim
    /// mark's colour, by the aim ray and by this preset; cleared by the detectors when scenery
    /// lies ahead, by the relay's `chkFunction` and at the end of every shot.
    static bool followChk;

    void FirstDetected(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                       engine::Vec3 point) override;
    void TargetDetected(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                        engine::Vec3 point) override;
};

}  // namespace game
