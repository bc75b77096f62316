/*
 * Look input moves a pair of target angles, and the applied angles chase them with a delay before
 * they are written, together with the recoil kick, as the look rotation. The physics steps work on
 * something else: the view camera's local pose, which they ease toward its rest pose plus bob and
 * jolt. The rifle takes part on both sides, writing the sensitivity factors and the wander flag
 * and reading the camera's turn and the strafe input for its own sway. Wander is advanced before
 * the angles because they add it to the targets.
 */
#include "game/weapon/FPSController.hpp"

#include "engine/anim/anim.hpp"
#include "game/state/state.hpp"
#include "game/weapon/Gun.hpp"

#include <algorithm>
#include <cmath>

namespace game {

engine::Handle<FPSController> FPSController::instance;

namespace {
// Exists for its initializer, which registers the reset; without it a handle from an earlier run
// could outlast a static reset.
[[maybe_unused]] const bool reset_added = add_static_reset([] { FPSController::instance = {}; });

constexpr double kGunViewZoomDelay = 0.3;  // game seconds: the rifle view's lowering animation
// These three are divisors of a gap. The kick and the breath close their share once per rendered
// frame, without frame time, so their pace follows the frame rate; the wander also multiplies by
// the time scale.
constexpr float kStunDecay = 20.0f;
constexpr float kNoiseEase = 100.0f;
constexpr float kBreathEase = 10.0f;
constexpr float kCameraEaseRate = 3.0f;  // fraction of the gap per game second of physics

/// Bob of the view camera: above 3 m/s a fast walk, above 1 a walk, else standing.
void bob_of(float speed, float& frequency, float& amplitude) {
    if (speed > 3.0f) {
        frequency = 1.8f;
        amplitude = 2.0f;
    } else if (speed > 1.0f) {
        frequency = 1.0f;
        amplitude = 1.0f;
    } else {
        // Frequency 0 stops the motion but not the offset: the cosine stays at 1, so a standing
        // camera settles 0.3 above its rest position.
        frequency = 0.0f;
        amplitude = 1.0f;
    }
}

// Accepts null, so callers can pass an empty handle's pointer directly.
void set_object_active(engine::Component* widget, bool active) {
    if (widget) widget->object().set_active(active);
}
}  // namespace

float FPSController::ClampAngle(float angle, float min, float max) {
    // Takes off one turn at most. With limits -60 and 60, 400 becomes 40 and is kept, while 730
    // becomes 370 and ends at 60.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    // std::clamp requires ordered bounds, so limits entered the wrong way round are swapped.
    return std::clamp(angle, std::min(min, max), std::max(min, max));
}

void FPSController::on_start() {
    instance = this;
    if (!FPSCamera) FPSCamera = object().get_in_children<engine::Camera>();
    if (engine::Camera* camera = FPSCamera.get()) {
        // The pose must be taken before the first physics step moves the camera, because bob and
        // jolt are measured from it.
        localCameraPositionTemp = camera->transform().local_position();
        localCameraRotationTemp = camera->transform().local_rotation();
    }
    motor = object().get<engine::CharacterMotor>();
    // Keeps physics contacts from turning the body; its orientation comes from the look angles.
    if (auto* body = object().get<engine::Rigidbody>()) body->set_freeze_rotation(true);
    // Read from this object even when FPSmain is the one that receives the look rotation.
    originalRotation = transform().local_rotation();
}

engine::Transform& FPSController::look_target() const {
    return FPSmain ? FPSmain->transform() : transform();
}

void FPSController::on_frame() {
    const float dt = float(time().delta());
    if (engine::CharacterMotor* m = motor.get())
        m->speed_multiplier += (1.0f - m->speed_multiplier) * dt;
    // Decays before it is applied, so a kick of 0.2 first shows as 0.19.
    stunY -= stunY / kStunDecay;
    advance_noise();
    advance_angles();

    const engine::Quat yaw = engine::angle_axis(rotationX, engine::axis::up);
    // The kick joins the output only, never rotationY. The view can therefore rise past the pitch
    // limit for a moment, and it settles back on the player's own aim.
    const engine::Quat pitch = engine::angle_axis(rotationY + stunY, engine::axis::left);
    look_target().set_local_rotation(originalRotation * yaw * pitch);

    breathHolderVal += (breathHolderValtarget - breathHolderVal) / kBreathEase;
    if (engine::Camera* camera = FPSCamera.get()) {
        // Read after the look rotation is written, so a camera below the turned object reports
        // this frame's turn. Gun tilts the rifle by the difference.
        const engine::Vec3 angles = camera->transform().euler_angles();
        rotationDif = angles - lastRotation;
        lastRotation = angles;
    }
}

void FPSController::advance_noise() {
    if (!Noise) {
        // Cleared at once rather than eased, so lowering the sight stops the drift immediately.
        noisedeltaX = 0.0f;
        noisedeltaY = 0.0f;
        return;
    }
    const float ts = float(time().time_scale());
    const float t = float(time().time());
    const int r1 = random().range(-10, 10);
    const int r2 = random().range(-10, 10);
    // The random factor divided by 5 lies within -2 and 2, so an amplitude of 0.1 gives a goal
    // within 0.2. Closing a hundredth of the gap per frame turns the jumping goal into a slow
    // drift, and the time scale slows it further in slow motion.
    noisedeltaX += ts * ((noiseX * std::cos(t) * float(r1) / 5.0f - noisedeltaX) / kNoiseEase);
    noisedeltaY += ts * ((noiseY * std::sin(t) * float(r2) / 5.0f - noisedeltaY) / kNoiseEase);
}

void FPSController::advance_angles() {
    const float ts = float(time().time_scale());
    // Wander is added to the target angle itself, so it really moves the aim; a breath factor of 0
    // removes it.
    rotationYtemp +=
        mouseDirection.y * sensitivityY * sensitivityYMult + noisedeltaY * breathHolderVal;
    // Yaw input counts only when it leads away from a limit or stays inside; without horizontal
    // input the yaw wander is not applied either.
    const bool turning = (rotationXtemp < maximumX && mouseDirection.x > 0.0f) ||
                         (rotationXtemp > minimumX && mouseDirection.x < 0.0f);
    if (turning)
        rotationXtemp +=
            mouseDirection.x * sensitivityX * sensitivityXMult + noisedeltaX * breathHolderVal;

    // A zero delay would divide by zero: the view then follows at once.
    const float delay = delayMouse != 0.0f ? delayMouse : 1.0f;
    // With a delay of 3 at normal speed, a gap of 30 degrees shrinks by 10 in one frame. At time
    // scale 0 the view stands still while input still collects in the targets.
    rotationX += (rotationXtemp - rotationX) / delay * ts;
    rotationY += (rotationYtemp - rotationY) / delay * ts;
    // A full turn shows the same heading as 0, so both angles restart there. Resetting only the
    // applied one would send it after the old target through another whole turn.
    if (rotationX >= 360.0f || rotationX <= -360.0f) {
        rotationX = 0.0f;
        rotationXtemp = 0.0f;
    }
    rotationX = ClampAngle(rotationX, minimumX, maximumX);
    rotationY = ClampAngle(rotationY, minimumY, maximumY);
    // The target is clamped too; otherwise input beyond the limit would pile up and have to be
    // undone before the view moved back.
    rotationYtemp = ClampAngle(rotationYtemp, minimumY, maximumY);
}

void FPSController::on_physics_step() {
    const float h = float(time().physics_step());
    // The game time this physics step stands for.
    const float t = float(time().physics_time());
    const engine::CharacterMotor* m = motor.get();
    // Halved before the thresholds are applied, so the bob changes at motor speeds of 2 and 6.
    // Without a motor the player counts as standing.
    const float speed = m ? engine::length(m->velocity()) * 0.5f : 0.0f;
    float frequency = 0.0f;
    float amplitude = 1.0f;
    bob_of(speed, frequency, amplitude);

    const float ease = h * kCameraEaseRate;
    // Fades even without a camera. A step of 0.02 seconds gives an ease of 0.06, so a roll of 20
    // degrees drops to 18.8.
    localCameraRotationOffset =
        engine::lerp(localCameraRotationOffset, engine::Vec3{0, 0, 0}, ease);
    engine::Camera* camera = FPSCamera.get();
    if (!camera) return;
    engine::Transform& view = camera->transform();
    // The vertical wave runs at twice the rate of the sideways one, giving two dips per sway from
    // side to side.
    const engine::Vec3 bob{amplitude * 0.2f * std::sin(frequency * t * 5.0f),
                           amplitude * 0.3f * std::cos(frequency * t * 10.0f), 0.0f};
    view.set_local_position(
        engine::lerp(view.local_position(), localCameraPositionTemp + bob, ease));
    const engine::Quat jolted =
        engine::euler(engine::euler_angles(localCameraRotationTemp) + localCameraRotationOffset);
    // The camera covers only part of the way per step, so a jolt swells and fades instead of
    // snapping.
    view.set_local_rotation(engine::slerp(view.local_rotation(), jolted, ease));
}

void FPSController::Aim(engine::Vec2 d) { mouseDirection = d; }

void FPSController::Move(engine::Vec3 directionVector) {
    // The unscaled input is kept for the rifle's strafe roll.
    direction = directionVector;
    engine::Vec3 scaled = directionVector;
    const float length = engine::length(directionVector);
    if (length > 0.0f) {
        // Squaring softens small inputs: a length of 0.5 becomes 0.25. Lengths above 1 count as 1,
        // so a diagonal is no faster than a straight move. The length test keeps a zero vector
        // from being normalized.
        const float response = std::min(1.0f, length);
        scaled = engine::normalized(directionVector) * response * response;
    }
    // Only the heading is used, so looking up or down does not tilt the movement.
    const float yaw = look_target().euler_angles().y;
    if (engine::CharacterMotor* m = motor.get())
        m->desired_move_direction = engine::euler(0.0f, yaw, 0.0f) * scaled;
}

void FPSController::Jump(bool jump) {
    if (engine::CharacterMotor* m = motor.get()) m->jump = jump;
}

void FPSController::Boost(float mult) {
    // Has to be repeated to hold the boost, since on_frame pulls the multiplier back toward 1.
    if (engine::CharacterMotor* m = motor.get()) m->speed_multiplier = mult;
}

void FPSController::Holdbreath(float val) { breathHolderValtarget = val; }

// Replaces a kick still decaying instead of adding to it.
void FPSController::Stun(float val) { stunY = val; }

void FPSController::CameraForceRotation(engine::Vec3 axis) { localCameraRotationOffset = axis; }

void FPSController::HideGun(bool visible) {
    engine::Camera* view = GunView.get();
    auto* animator = view ? view->object().get<engine::Animator>() : nullptr;
    if (animator) animator->set_bool("zoom", !visible);
    if (visible) {
        // A switch to the scope still pending from the raised sight would turn the rifle view
        // off again after it is back.
        cancel_scheduled("gunViewZoom");
        if (view) view->set_enabled(true);
        if (Gun* gun = Gun::instance.get()) {
            set_object_active(gun->crossHairOwnUse.get(), false);
            set_object_active(gun->mainSlider.get(), false);
        }
        return;
    }
    // Called every frame while the sight is raised: a call is scheduled on each of them until
    // the rifle view is off.
    if (view && view->enabled()) {
        // The name ties this call to the cancel above, which drops it if the sight comes down
        // first.
        const auto later = [this] { gunViewZoom(); };
        schedule(kGunViewZoomDelay, later, engine::Clock::game, "gunViewZoom");
    }
}

// Several scheduled calls may arrive in a row. Each one copies the gun's current Zooming, so
// repeats change nothing while the sight stays raised.
void FPSController::gunViewZoom() {
    if (engine::Camera* view = GunView.get()) view->set_enabled(false);
    Gun* gun = Gun::instance.get();
    if (!gun) return;
    set_object_active(gun->crossHairOwnUse.get(), gun->Zooming);
    set_object_active(gun->mainSlider.get(), gun->Zooming);
}

// Aim, Move and CameraForceRotation have no op here; the input controller and the rifle call them
// from code.
void FPSController::declare(engine::Declaration<FPSController>& type) {
    type.field("motor", &FPSController::motor)
        .field("mouseDirection", &FPSController::mouseDirection)
        .field("FPSCamera", &FPSController::FPSCamera)
        .field("FPSmain", &FPSController::FPSmain)
        .field("GunView", &FPSController::GunView)
        .field("sensitivityXMult", &FPSController::sensitivityXMult)
        .field("sensitivityYMult", &FPSController::sensitivityYMult)
        .field("sensitivityX", &FPSController::sensitivityX)
        .field("sensitivityY", &FPSController::sensitivityY)
        .field("minimumX", &FPSController::minimumX)
        .field("maximumX", &FPSController::maximumX)
        .field("minimumY", &FPSController::minimumY)
        .field("maximumY", &FPSController::maximumY)
        .field("delayMouse", &FPSController::delayMouse)
        .field("noiseX", &FPSController::noiseX)
        .field("noiseY", &FPSController::noiseY)
        .field("Noise", &FPSController::Noise)
        .field("rotationX", &FPSController::rotationX)
        .field("rotationY", &FPSController::rotationY)
        .field("rotationXtemp", &FPSController::rotationXtemp)
        .field("rotationYtemp", &FPSController::rotationYtemp)
        .field("breathHolderValtarget", &FPSController::breathHolderValtarget)
        .field("breathHolderVal", &FPSController::breathHolderVal)
        .op("Jump", &FPSController::Jump)
        .op("Boost", &FPSController::Boost)
        .op("Holdbreath", &FPSController::Holdbreath)
        .op("Stun", &FPSController::Stun)
        .op("HideGun", &FPSController::HideGun)
        .op("gunViewZoom", &FPSController::gunViewZoom);
}

}  // namespace game
