/*
 * Steers the kit's action camera through a bullet's flight. A shot aims it at the bullet, the two
 * detection steps share ride to set up a chase view, and a strike turns it to the hit point. Each
 * handler finishes with its CameraPreset counterpart, even when there is no kit camera.
 */
#include "game/weapon/BulletFollower.hpp"

#include "game/state/state.hpp"
#include "game/weapon/Gun.hpp"

namespace game {

namespace {
/// The kit camera's slow motion may change the game's speed: the level is being played and no
/// followed shot is timing its close-up and launch by its own scales.
bool time_is_free() {
    // With no rifle present, the level's state alone decides.
    const Gun* rifle = Gun::instance.get();
    return GlobalScripts::level_in_play() && !(rifle && rifle->launch_holds_time());
}
}  // namespace

void BulletFollower::Shoot(engine::SceneObject& bullet) {
    if (bullettime::ActionCamera* camera = kit_camera()) {
        // The detection steps leave a camera alone while InAction is set, so an action from an
        // earlier shot is stopped first.
        camera->stop_action();
        camera->look_at_object(&bullet);
        camera->place_at(bullet.transform().position(), false);
    }
    CameraPreset::Shoot(bullet);
}

void BulletFollower::FirstDetected(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                                   engine::Vec3 point) {
    bullettime::ActionCamera* camera = kit_camera();
    // The bullet is both the object followed and the one looked at; TargetDetected looks at the
    // target instead.
    if (camera && !camera->InAction) ride(*camera, bullet, bullet);
    CameraPreset::FirstDetected(bullet, target, point);
}

void BulletFollower::TargetDetected(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                                    engine::Vec3 point) {
    bullettime::ActionCamera* camera = kit_camera();
    // Once the kit camera has watched a strike it stays where it is.
    if (camera && !camera->InAction && !camera->HasHit) ride(*camera, bullet, target.object());
    CameraPreset::TargetDetected(bullet, target, point);
}

void BulletFollower::ride(bullettime::ActionCamera& camera, engine::SceneObject& bullet,
                          engine::SceneObject& look_at) {
    // Stamped in real time, which the slow motion requested below does not stretch.
    const float now = float(time().real_time());
    camera.look_at_object(&look_at);
    camera.FollowMode = true;
    camera.ActionDuration = kActionSeconds;
    camera.ActionStart = now;
    camera.CollisionAvoidance = true;
    camera.take_over_view();
    if (time_is_free()) camera.request_slow_motion(kDetectedScale, kDetectedSeconds, true, false);
    camera.LengthMultiplier = kDetectedLength;
    const engine::Transform& b = bullet.transform();
    // Places the camera to the right of and behind the bullet by ZoomMulti each: a value of 2 puts
    // it 2 right and 2 back, about 2.83 away.
    camera.place_at(b.position() + b.right() * ZoomMulti - b.forward() * ZoomMulti,
                    camera.HasDetected);
    camera.CameraOffset = {1, 0, 0};
}

void BulletFollower::TargetHited(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                                 engine::Vec3 point) {
    // InAction is not tested here, so a strike takes the view over even from a running action.
    if (bullettime::ActionCamera* camera = kit_camera()) {
        camera->ActionDuration = kActionSeconds;
        camera->ActionStart = float(time().real_time());
        camera->CollisionAvoidance = true;
        camera->take_over_view();
        // The object watched during the flight is dropped before the camera is given a fixed point
        // to look at.
        camera->clear_look();
        if (time_is_free()) camera->request_slow_motion(kHitScale, kHitSeconds, true, true);
        camera->FollowMode = true;
        camera->look_at_position(point);
        camera->place_back_from(point, true);
    }
    CameraPreset::TargetHited(bullet, target, point);
}

void BulletFollower::declare(engine::Declaration<BulletFollower>& type) {
    type.field("ZoomMulti", &BulletFollower::ZoomMulti);
}

}  // namespace game
