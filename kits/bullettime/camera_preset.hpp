#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace bullettime {

class ActionCamera;
class HitReceiver;

/// Base of the bullet-camera presets. The kit camera hands one preset to each new bullet, and
/// the bullet calls it at four moments of its flight. Each preset keeps two links, looked up in
/// the scene when it starts and again by `Initialise`: the kit camera and the scene's detector
/// relay (see `DetectorRelay`). A derived preset that overrides `on_start` calls the base's.
class CameraPreset : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<CameraPreset>& type);

    /// The bullet object has just been created. Base: nothing.
    virtual void Shoot(engine::SceneObject& bullet);
    /// The bullet's far look-ahead found a hit zone. Base: when the scene has a detector relay,
    /// the kit camera is marked as having detected a target and looks at the target's root.
    virtual void FirstDetected(engine::SceneObject& bullet, HitReceiver& target, engine::Vec3 point);
    /// The bullet's near look-ahead found a hit zone. Base: as `FirstDetected`.
    virtual void TargetDetected(engine::SceneObject& bullet, HitReceiver& target, engine::Vec3 point);
    /// The bullet struck a hit zone at `point`. Base: when the scene has a detector relay, the kit
    /// camera is marked as having hit and records `point` as the hit position.
    virtual void TargetHited(engine::SceneObject& bullet, HitReceiver& target, engine::Vec3 point);

    /// Looks up the kit camera and the detector relay again.
    void Initialise();
    /// The kit camera found by the last look-up, or null.
    ActionCamera* kit_camera() const;
    /// The detector relay found by the last look-up, or null (also once it is destroyed).
    engine::Component* detector_relay() const { return relay_.get(); }

    void on_start() override { Initialise(); }

private:
    void mark_detected(HitReceiver& target);

    engine::Handle<ActionCamera> camera_;
    engine::Handle<engine::Component> relay_;
};

}  // namespace bullettime
