#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"

namespace game {

/// The player's look controller, on the rig's root: integrates look input into the rig's yaw
/// and pitch with smoothing and a pitch clamp, adds the aim wander of a raised sight (faded out
/// while the breath is held) and a decaying recoil kick, bobs the view camera with the player's
/// speed, blends in camera jolts, and shows or hides the rifle view and the scope overlay.
class FPSController : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<FPSController>& type);

    /// The controller that started last; empty once it is gone.
    static engine::Handle<FPSController> instance;

    /// The rig's character motor (same object); found at start.
    engine::Handle<engine::CharacterMotor> motor;
    /// Look input of this frame: x turns left/right, y looks up/down. Written by `Aim`.
    engine::Vec2 mouseDirection{0, 0};
    /// The view camera; when not set, the first camera under this object at start.
    engine::Handle<engine::Camera> FPSCamera;
    /// Receives the look orientation; this object when absent.
    engine::Handle<engine::SceneObject> FPSmain;
    /// The rifle-view camera; its object carries an animator with the flag "zoom".
    engine::Handle<engine::Camera> GunView;

    /// Sensitivity factors, written every frame by the rifle.
    float sensitivityXMult = 1.0f;
    float sensitivityYMult = 1.0f;
    /// Degrees per unit of look input.
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    /// Yaw limits, degrees.
    float minimumX = -360.0f;
    float maximumX = 360.0f;
    /// Pitch limits, degrees.
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    /// Each frame the applied angles close 1/`delayMouse` of the gap to the target angles.
    float delayMouse = 3.0f;
    /// Aim-wander amplitude per axis.
    float noiseX = 0.1f;
    float noiseY = 0.1f;
    /// Aim wander on; the rifle sets it every frame (on exactly while the sight is raised).
    bool Noise = false;

    /// Applied yaw and pitch, degrees.
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    /// Target yaw and pitch, degrees.
    float rotationXtemp = 0.0f;
    float rotationYtemp = 0.0f;
    /// This object's local rotation at start; the look orientation is applied on top of it.
    engine::Quat originalRotation{1, 0, 0, 0};
    /// Current aim-wander offsets.
    float noisedeltaX = 0.0f;
    float noisedeltaY = 0.0f;
    /// Recoil kick in degrees of pitch, decaying by 1/20 per frame.
    float stunY = 0.0f;
    /// Target of the breath factor: 1 breathing, 0 holding the breath.
    float breathHolderValtarget = 1.0f;
    /// Scales the aim wander; eases toward its target by 1/10 per frame.
    float breathHolderVal = 1.0f;
    /// Last raw movement input (x strafe, z forward); the rifle rolls with its x.
    engine::Vec3 direction{0, 0, 0};
    /// Change of the view camera's world Euler angles during the last frame, degrees.
    engine::Vec3 rotationDif{0, 0, 0};
    /// The view camera's world Euler angles at the end of the last frame.
    engine::Vec3 lastRotation{0, 0, 0};
    /// Rest local pose of the view camera, taken at start.
    engine::Vec3 localCameraPositionTemp{0, 0, 0};
    engine::Quat localCameraRotationTemp{1, 0, 0, 0};
    /// Extra Euler degrees of the view camera (a jolt); fades to zero in the physics steps.
    engine::Vec3 localCameraRotationOffset{0, 0, 0};

    void Aim(engine::Vec2 direction);
    /// A movement request: soft response near the stick's centre, along the rig's heading.
    void Move(engine::Vec3 directionVector);
    void Jump(bool jump);
    /// Sets the motor's speed multiplier; it eases back to 1 by itself.
    void Boost(float mult);
    /// 0 holds the breath, 1 breathes.
    void Holdbreath(float val);
    /// Kicks the view up by `val` degrees; it settles back.
    void Stun(float val);
    /// A camera jolt in Euler degrees that fades out.
    void CameraForceRotation(engine::Vec3 axis);
    /// `visible` true (sight lowered): rifle view on, reticle and zoom slider off. False (sight
    /// raised): the rifle view's "zoom" flag on and, 0.3 game seconds later, `gunViewZoom`.
    void HideGun(bool visible);
    /// The second half of raising the sight: rifle view off, reticle and slider as zoomed.
    void gunViewZoom();

    /// An angle below -360 gets +360, then one above 360 gets -360, then it is clamped.
    static float ClampAngle(float angle, float min, float max);

    void on_start() override;
    void on_frame() override;
    void on_physics_step() override;

private:
    engine::Transform& look_target() const;
    void advance_noise();
    void advance_angles();
};

}  // namespace game
