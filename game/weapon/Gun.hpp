#pragma once
#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "game/weapon/bulletRayHit.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class FPSController;
class TimeManager;

/// A sound clip named in a scene file.
using SoundRef = engine::AssetRef<engine::SoundClip, engine::AssetKind::sound_clip>;

/// The sniper rifle the player holds, on the rifle model below the look rig: the telescopic
/// sight's zoom steps, the rifle's sway, the hand-over of look sensitivity and aim wander while
/// scoped, the bolt and reload cycle with its clips, sounds and ejected cases, the magazine and
/// the reserve; and the shot itself, with the hand-off to the bullet camera of a followed shot
/// and the return to the scope when the bullet is gone.
///
/// It derives from the bullet's main detector but replaces its start and physics step with its
/// own; the detector flags are unused on the rifle.
class Gun : public bulletRayHit {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Gun>& type);

    /// States of the bolt and reload cycle (`gunState`).
    static constexpr int32_t Ready = 0;
    static constexpr int32_t Cooldown = 1;
    static constexpr int32_t Bolting = 2;
    static constexpr int32_t ReloadRequested = 3;
    static constexpr int32_t Reloading = 4;
    /// Normalised times of the bolt and reload clips at which the bolt has chambered and the
    /// magazine is in: what a player waits is that share of each clip's length.
    static constexpr double kBoltDone = 0.9;
    static constexpr double kReloadDone = 0.8;

    /// The bullet camera's pose under the view camera between shots.
    static constexpr engine::Vec3 kFollowCamRestPosition{-0.545f, 0.06999969f, -0.982f};
    static constexpr engine::Vec3 kFollowCamRestAngles{0.0f, 27.055f, 0.0f};

    /// The rifle that started most recently.
    static engine::Handle<Gun> instance;
    /// The bullet camera must be unparented from the bullet at the next late frame step; set by
    /// the detectors when the follow ends.
    static bool camDetachChk;

    /// The rifle is in use: firing, zoom stepping, sway and the state machine run only then.
    bool Active = true;
    /// The player's look controller, found under the rifle's topmost ancestor at start.
    engine::Handle<FPSController> FPSmotor;
    /// The slow-motion controller.
    engine::Handle<TimeManager> time;
    /// The view camera whose field of view is zoomed (the gun holder sets its own).
    engine::Handle<engine::Camera> NormalCamera;
    /// The camera that draws the rifle model over the view.
    engine::Handle<engine::Camera> gunCam;
    /// The audio source on the rifle's object, taken at start.
    engine::Handle<engine::AudioSource> audiosource;

    /// The sight's zoom steps as vertical fields of view in degrees; may be empty.
    std::vector<float> ZoomFOVLists;
    /// Current zoom step (an index into `ZoomFOVLists`).
    int32_t IndexZoom = 0;
    /// The sight is raised.
    bool Zooming = false;
    /// The unzoomed field of view, degrees.
    float fovTemp = 60.0f;
    /// Hide the rifle model and show the scope overlay while zoomed.
    bool HideGunWhileZooming = true;
    /// Look-sensitivity factor unzoomed.
    float MouseSensitive = 1.0f;
    /// Look-sensitivity factor zoomed; recomputed from the zoom step every frame while zoomed.
    float MouseSensitiveZoom = 0.5f;
    /// Aim offset added to every shot's direction, in thousandths.
    engine::Vec2 Offset{0, 0};
    /// The zoom slider; its value is the zoom step.
    engine::Handle<engine::Slider> mainSlider;
    /// The scope reticle overlay.
    engine::Handle<engine::UiImage> crossHairOwnUse;
    /// The plain aim mark; pure green while a target zone is under the aim.
    engine::Handle<engine::UiImage> simpleAim;

    /// Game seconds at least between two shots.
    float FireRate = 0.2f;
    /// Recoil kick in degrees per shot.
    float KickPower = 10.0f;
    /// Game seconds after a bolt-action shot before the bolt may cycle.
    float CooldownTime = 0.8f;
    /// Normalised time of the bolt clip at which the spent case is ejected.
    float BoltTime = 0.35f;
    /// True: the next cartridge chambers at once; false: every shot needs a bolt cycle.
    bool SemiAuto = false;
    /// Bullets spawned per shot.
    int32_t BulletNum = 1;
    /// Random spread per shot, in thousandths of the view direction.
    int32_t Spread = 0;
    /// Cartridges in the chamber, 0 or 1.
    int32_t AmmoIn = 1;
    /// Cartridges in the magazine, not counting the chamber.
    int32_t Clip = 30;
    int32_t ClipSize = 30;
    /// Reserve cartridges.
    int32_t AmmoPack = 90;
    /// Reloads never consume the reserve.
    bool InfinityAmmo = true;
    /// State of the bolt and reload cycle (`Ready` ... `Reloading`).
    int32_t gunState = Ready;
    /// Game time of the last shot.
    float timefire = 0.0f;
    /// Game time at which the current cooldown started.
    float cooldowntime = 0.0f;
    /// The spent case of the current bolt cycle has been ejected.
    bool boltout = false;

    std::string IdlePose = "Idle";
    std::string ShootPose = "Shoot";
    std::string ReloadPose = "Reload";
    std::string BoltPose = "Bolt";
    SoundRef SoundGunFire;
    SoundRef SoundBoltStart;
    SoundRef SoundBoltEnd;
    SoundRef SoundReloadStart;
    SoundRef SoundReloadEnd;
    /// The ejected case; it must carry a physics body.
    engine::TemplateRef Shell;
    /// Where cases appear.
    engine::Handle<engine::SceneObject> ShellSpawn;
    /// The rifle's rest pose relative to its parent, taken when the component is created.
    engine::Quat rotationTemp{1, 0, 0, 0};
    engine::Vec3 positionTemp{0, 0, 0};

    /// The bullet template; without it a shot spawns nothing.
    engine::TemplateRef Bullets;
    /// The most recently spawned bullet.
    engine::Handle<engine::SceneObject> bullet;
    /// The bullet camera: between shots a disabled child of the view camera at its rest pose.
    engine::Handle<engine::Camera> followCam;
    /// Gives the bullet camera's starting rotation for a followed shot.
    engine::Handle<engine::SceneObject> followInitialPosition;
    /// Where the bullet camera travels during the rifle's firing close-up.
    engine::Handle<engine::SceneObject> followCamEndPosition;
    /// The rifle model of the firing close-up (inactive otherwise).
    engine::Handle<engine::SceneObject> firstGun;
    /// Parts of the player's rifle hidden during the close-up.
    std::vector<engine::Handle<engine::SceneObject>> gunHideParts;
    /// Muzzle flash of the close-up.
    engine::Handle<engine::ParticleSystem> fireGlow;
    /// While true, the late frame step pulls the bullet camera to the bullet's "point2" marker.
    bool tempChk = false;

    /// Sets `Active`, (de)activates the rifle's object, lowers the sight, puts the rifle one
    /// unit below its rest position and restores the view camera's field of view.
    void SetActive(bool active);
    /// Toggles the sight.
    void Zoom();
    /// Cycles the sight: raised one step further in, from the last step back to step 0 lowered.
    void ZoomToggle();
    /// While active: one step in for a positive `plus`, else one step out.
    void ZoomDelta(int32_t plus);
    /// The zoom slider's value-changed event.
    void sliderValue();
    void OffsetAdjust(engine::Vec2 adj);
    /// In `Ready` only: drops chamber and magazine and requests a reload.
    void Reload();
    /// Fires if the rifle is active, the fire rate allows and the cycle is `Ready`.
    void Shoot();
    /// The end of a shot: the bullet camera back under the view camera, normal speed, the aim
    /// mark visible again.
    void CamReset();
    /// What the projectile does as its last act, for every bullet: unparents the bullet camera
    /// of `instance`, runs its `CamReset`, ends the bullet-time kit camera's action (the
    /// player's view, or the level's kill camera, shows from that frame), ends the follow and
    /// clears `tempChk`.
    static void end_of_shot();
    /// True from the start of a followed shot's close-up until its routine switches on the
    /// chase: the routine times the close-up and the bullet's launch by its own time scales,
    /// which nothing else may change meanwhile.
    bool launch_holds_time() const { return launch_holds_time_; }

    void on_create() override;
    void on_start() override;
    void on_frame() override;
    void on_physics_step() override;
    void on_late_frame() override;
    void on_disable() override;

private:
    bool has_live_bullet() const;
    engine::AnimationPlayer* animation() const;
    void play_once(const SoundRef& sound);
    void lower_below_rest();
    void advance_state(engine::AnimationPlayer& anim);
    void start_bolt(engine::AnimationPlayer& anim);
    void advance_bolt(engine::AnimationPlayer& anim);
    void request_reload_clip(engine::AnimationPlayer& anim);
    void advance_reload(engine::AnimationPlayer& anim);
    void refill();
    void jolt(engine::Vec3 roll, float kick);
    void eject_case();
    void hand_over_look();
    void ease_field_of_view();

    void fire_bullet();
    engine::SceneObject* spawn_bullet(engine::Camera& view);
    /// The bullet-time kit camera gives the player's view back (at the end of a shot).
    void end_kit_camera_action();
    void start_followed_shot();
    void bulletOn();
    engine::Routine GunParts();
    void restore_gun_parts();
    void animate_bullet_part(engine::SceneObject& shot, std::size_t index);
    void enable_bullet_parts(engine::SceneObject& shot);

    bool gun_parts_pending_ = false;
    bool launch_holds_time_ = false;
};

}  // namespace game
