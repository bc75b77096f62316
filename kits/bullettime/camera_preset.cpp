/*
 * Default reactions of a camera preset to the events of a bullet's flight. Detections and hits are
 * written to the kit camera as flags, a look target and a hit position, but only while both links
 * found by Initialise are alive.
 */
#include "kits/bullettime/camera_preset.hpp"

#include "kits/bullettime/action_camera.hpp"
#include "kits/bullettime/detector_relay.hpp"
#include "kits/bullettime/hit_receiver.hpp"

namespace bullettime {

void CameraPreset::Initialise() {
    camera_ = scene().find_component<ActionCamera>();
    relay_ = find_detector_relay(scene());
}

ActionCamera* CameraPreset::kit_camera() const { return camera_.get(); }

void CameraPreset::Shoot(engine::SceneObject& /*bullet*/) {}

void CameraPreset::FirstDetected(engine::SceneObject& /*bullet*/, HitReceiver& target,
                                 engine::Vec3 /*point*/) {
    mark_detected(target);
}

void CameraPreset::TargetDetected(engine::SceneObject& /*bullet*/, HitReceiver& target,
                                  engine::Vec3 /*point*/) {
    mark_detected(target);
}

void CameraPreset::TargetHited(engine::SceneObject& /*bullet*/, HitReceiver& /*target*/,
                               engine::Vec3 point) {
    ActionCamera* camera = camera_.get();
    // The relay is only tested for presence; nothing is called on it.
    if (!camera || !relay_) return;
    camera->HasHit = true;
    camera->HitPosition = point;
}

void CameraPreset::mark_detected(HitReceiver& target) {
    ActionCamera* camera = camera_.get();
    if (!camera || !relay_) return;
    camera->HasDetected = true;
    // Passes on whatever RootObject holds; a null root clears the camera's look object, though
    // HasDetected is still set.
    camera->look_at_object(target.RootObject.get());
}

void CameraPreset::declare(engine::Declaration<CameraPreset>& type) {
    type.op("Initialise", &CameraPreset::Initialise);
}

}  // namespace bullettime
