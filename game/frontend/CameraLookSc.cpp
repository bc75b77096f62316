/*
 * Runs a display camera in two modes chosen by `rotate`: turning the gun's turntable, or gliding
 * towards two guide objects. `on_frame` reads the swipe and applies the base turn; `on_late_frame`
 * then adds the swipe's part or moves the camera, relying on the `horizontalValue` stored just
 * before. The close-view operations clear `rotate` and place the guides, while `Back` sets it and
 * leaves the camera to tweens.
 */
#include "game/frontend/CameraLookSc.hpp"

#include "engine/input/input.hpp"
#include "engine/tween/tween.hpp"

#include <algorithm>
#include <cmath>

namespace game {

// Sets both declared fields again, so values they held before the start do not last.
void CameraLookSc::on_start() {
    rotate = true;
    speed = 1.0f;
}

void CameraLookSc::on_frame() {
    const auto* input = world().find_service<engine::Input>();
    const float swipe = input ? input->axis("Mouse X") : 0.0f;
    // Clamped before the cast because converting a float outside the int32_t range is undefined. A
    // swipe of 2.9 becomes 2, and without an input service it is 0.
    horizontalValue = static_cast<int32_t>(std::clamp(std::trunc(swipe), -1.0e6f, 1.0e6f));
    if (horizontalValue > 0) speed = 1.0f;
    if (horizontalValue < 0) speed = -1.0f;
    // With a swipe of -2.4, `speed` is -1 and `horizontalValue` -2: this step turns at -10 degrees
    // per second and the late step at -20, together -30.
    if (rotate) turn_gun(speed * kTurnRate);
}

void CameraLookSc::on_late_frame() {
    if (rotate) {
        turn_gun(static_cast<float>(horizontalValue) * kTurnRate);
        return;
    }
    const float dt = static_cast<float>(world().time().delta());
    engine::Transform& camera = object().transform();
    if (const engine::SceneObject* target = targetPos.get()) {
        // The share is of the way still left, so the camera slows as it nears the target: 0.04 for
        // a 0.02 s frame. The cap at 1 keeps a frame longer than half a second from overshooting.
        const float share = std::min(kGlideRate * dt, 1.0f);
        camera.set_position(glm::mix(camera.position(), target->transform().position(), share));
    }
    if (const engine::SceneObject* look = targetLook.get())
        engine::tween::look_to(object(), look->transform().position(), kTweenSeconds, {}, engine::axis::up);
}

void CameraLookSc::turn_gun(float degrees_per_second) {
    engine::SceneObject* turntable = gun.get();
    if (!turntable || degrees_per_second == 0.0f) return;
    const float dt = static_cast<float>(world().time().delta());
    turntable->transform().rotate(engine::axis::down, degrees_per_second * dt, engine::Space::self);
}

// Moves only the guides; `on_late_frame` brings the camera to them. Position and look point are
// handled separately, so an unset one leaves its guide where the previous view put it.
void CameraLookSc::close_view(const engine::Handle<engine::SceneObject>& position,
                              const engine::Handle<engine::SceneObject>& look) {
    rotate = false;
    // A return to the overview still under way would pull against the glide.
    engine::tween::kill(object());
    engine::SceneObject* guide_position = targetPos.get();
    if (guide_position && position) guide_position->transform().set_position(position->transform().position());
    engine::SceneObject* guide_look = targetLook.get();
    if (guide_look && look) guide_look->transform().set_position(look->transform().position());
}

void CameraLookSc::ButtFun() { close_view(backBut, backbuLook); }
void CameraLookSc::bodyFun() { close_view(body, bodyLook); }
void CameraLookSc::MagFun() { close_view(mag, magLook); }
void CameraLookSc::scopeFun() { close_view(scope, scopeLook); }
void CameraLookSc::MuzzleFun() { close_view(muzzle, muzzleLook); }

void CameraLookSc::Back() {
    // Ends the glide, which would otherwise keep drawing the camera to `targetPos` against the
    // move below.
    rotate = true;
    engine::tween::move_to(object(), kOverviewPosition, kTweenSeconds);
    engine::tween::rotate_to(object(), kOverviewAngles, kTweenSeconds);
}

void CameraLookSc::declare(engine::Declaration<CameraLookSc>& type) {
    type.field("gun", &CameraLookSc::gun)
        .field("backBut", &CameraLookSc::backBut)
        .field("body", &CameraLookSc::body)
        .field("mag", &CameraLookSc::mag)
        .field("scope", &CameraLookSc::scope)
        .field("muzzle", &CameraLookSc::muzzle)
        .field("backbuLook", &CameraLookSc::backbuLook)
        .field("bodyLook", &CameraLookSc::bodyLook)
        .field("magLook", &CameraLookSc::magLook)
        .field("scopeLook", &CameraLookSc::scopeLook)
        .field("muzzleLook", &CameraLookSc::muzzleLook)
        .field("targetPos", &CameraLookSc::targetPos)
        .field("targetLook", &CameraLookSc::targetLook)
        .field("rotate", &CameraLookSc::rotate)
        .field("speed", &CameraLookSc::speed)
        .field("horizontalValue", &CameraLookSc::horizontalValue)
        .op("ButtFun", &CameraLookSc::ButtFun)
        .op("bodyFun", &CameraLookSc::bodyFun)
        .op("MagFun", &CameraLookSc::MagFun)
        .op("scopeFun", &CameraLookSc::scopeFun)
        .op("MuzzleFun", &CameraLookSc::MuzzleFun)
        .op("Back", &CameraLookSc::Back);
}

}  // namespace game
