/*
 * Marks the shot as followed when the preset is told of a target, then passes the call to the base
 * preset. The flag goes up first, so whatever the base runs already sees it raised.
 */
#include "game/weapon/follow.hpp"

#include "game/state/state.hpp"

namespace game {

bool follow::followChk = false;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] { follow::followChk = false; });
}  // namespace

void follow::FirstDetected(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                           engine::Vec3 point) {
    followChk = true;
    CameraPreset::FirstDetected(bullet, target, point);
}

void follow::TargetDetected(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                            engine::Vec3 point) {
    followChk = true;
    CameraPreset::TargetDetected(bullet, target, point);
}

}  // namespace game
