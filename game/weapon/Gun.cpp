/*
 * Runs the rifle as a state machine advanced once per frame, while requests such as zooming or
 * reloading mostly just set flags and indices that the next frame acts on. Rounds move from
 * AmmoPack to Clip by a reload and from Clip to AmmoIn by the bolt, so an empty chamber leads to
 * one or the other by itself. Each frame also hands sensitivity and wander to the look controller
 * and eases the field of view. The physics steps sway the rifle around the rest pose taken at
 * creation, which also lifts it into view after it has been lowered.
 */
#include "game/weapon/Gun.hpp"

#include "engine/physics/physics.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/TimeManager.hpp"
#include "game/state/state.hpp"
#include "game/weapon/FPSController.hpp"
#include "kits/bullettime/bullettime.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

engine::Handle<Gun> Gun::instance;
bool Gun::camDetachChk = false;

namespace {
// Registers the reset of both statics, so neither carries over into a fresh run.
[[maybe_unused]] const bool reset_added = add_static_reset([] {
    Gun::instance = {};
    Gun::camDetachChk = false;
});

constexpr double kClipFade = 0.5;    // game seconds of the cross-fades into bolt and reload
constexpr float kFovEase = 10.0f;    // a tenth of the gap per rendered frame
constexpr float kMinAudioPitch = 0.5f;
constexpr float kZoomSensitivity = 0.16f / 10.0f;  // per degree of the zoom step's field of view
constexpr float kSwayPositionRate = 4.0f;
constexpr float kSwayRotationRate = 3.0f;
constexpr float kStrafeRoll = 7.0f;  // degrees of roll at full strafe
constexpr float kCasePush = 2.0f;
constexpr float kCaseSpin = 10.0f;
constexpr double kCaseLife = 5.0;  // game seconds

/// Frequency and amplitude of the rifle's sway at a speed (half the player's m/s).
void sway_of(float s, float& frequency, float& amplitude) {
    // Speeds from 1 to 2, both included, fall through to the middle setting. At rest the frequency
    // is 0, which leaves a fixed lift of 0.05 * 0.3 = 0.015.
    if (s > 2.0f) {
        frequency = 1.4f;
        amplitude = 0.2f;
    } else if (s < 1.0f) {
        frequency = 0.0f;
        amplitude = 0.05f;
    } else {
        frequency = 1.0f;
        amplitude = 0.1f;
    }
}

bool index_in(int32_t index, std::size_t size) { return index >= 0 && std::size_t(index) < size; }
}  // namespace

void Gun::on_create() {
    // The rest pose has to be stored before the rifle is lowered below, or the lowered place would
    // become the one it sways around.
    rotationTemp = transform().local_rotation();
    positionTemp = transform().local_position();
    // The rifle starts a unit low and rises into place during the physics steps.
    transform().set_position(transform().position() - engine::axis::up);
}

void Gun::on_start() {
    instance = this;
    if (engine::AnimationPlayer* anim = animation()) anim->set_animate_off_screen(true);
    // Searched from the root because the controller sits above the rifle in the rig.
    FPSmotor = object().root().get_in_children<FPSController>();
    Zooming = false;
    audiosource = object().get<engine::AudioSource>();
    // The unzoomed field of view, to which every lowering of the sight returns.
    if (NormalCamera) fovTemp = NormalCamera->field_of_view();
    // The chamber holds one round at most, whatever the scene data says.
    if (AmmoIn > 1) AmmoIn = 1;
    // The callback captures no gun and goes through a static function, so it cannot keep a pointer
    // to this object after it is gone.
    world().service<bullettime::ShotService>().set_end_of_shot(
        [](bullettime::Bullet&) { Gun::end_of_shot(); });
}

engine::AnimationPlayer* Gun::animation() const { return object().get<engine::AnimationPlayer>(); }

// A bullet already marked destroyed counts as gone even if its handle still resolves.
bool Gun::has_live_bullet() const { return bullet && !bullet->is_destroyed(); }

void Gun::play_once(const SoundRef& sound) {
    engine::AudioSource* source = audiosource.get();
    if (source && sound.asset) source->play_one_shot(sound.asset);
}

// Switching on and switching off both reset the sight and lower the rifle, so it rises into place
// when it is next used. The field of view is set at once because on_frame does not ease it for an
// inactive gun.
void Gun::SetActive(bool active) {
    Active = active;
    object().set_active(active);
    Zooming = false;
    IndexZoom = 0;
    lower_below_rest();
    if (NormalCamera) NormalCamera->set_field_of_view(fovTemp);
}

void Gun::lower_below_rest() {
    engine::Transform& t = transform();
    // The stored rest position is local, so it goes through the parent before a world unit is
    // taken off. Starting from the rest place and not the current one keeps repeated calls from
    // sinking the rifle further.
    const engine::Vec3 rest = t.parent() ? t.parent()->transform_point(positionTemp) : positionTemp;
    t.set_position(rest - engine::axis::up);
}

void Gun::Zoom() { Zooming = !Zooming; }

// Steps upward and then lowers the sight. With three steps, calls starting from 0 give 1, 2 and
// then 0 with the sight down. An empty list or a single step ends in the lowered state at once.
void Gun::ZoomToggle() {
    const int32_t last = int32_t(ZoomFOVLists.size()) - 1;
    if (IndexZoom >= last) {
        IndexZoom = 0;
        Zooming = false;
        return;
    }
    IndexZoom = std::max(IndexZoom, -1) + 1;
    Zooming = true;
}

// Only the sign of the argument matters, and the index stops at both ends instead of wrapping.
// With an empty list, last is -1 and the outer max still yields 0.
void Gun::ZoomDelta(int32_t plus) {
    if (!Active) return;
    const int32_t last = int32_t(ZoomFOVLists.size()) - 1;
    if (plus > 0)
        IndexZoom = std::max(0, std::min(IndexZoom + 1, last));
    else
        IndexZoom = std::max(IndexZoom - 1, 0);
}

void Gun::sliderValue() {
    engine::Slider* slider = mainSlider.get();
    if (!slider) return;
    const float value = slider->value();
    // The slider's range keeps the step whole and small; the clamp only keeps the conversion
    // defined.
    if (IndexZoom <= int32_t(ZoomFOVLists.size()) - 1)
        IndexZoom = int32_t(std::clamp(std::trunc(value), -1.0e9f, 1.0e9f));
    // Only values above 0 raise the sight. on_frame puts the slider back to 0 while the sight is
    // down, and that must not raise it again.
    if (value > 0.0f && !Zooming) Zooming = true;
    GamePlay_UI_Handler* hud = GamePlay_UI_Handler::instance.get();
    if (hud && hud->ZoomText) {
        // Five times the slider value, rounded: 2 shows as 10X and 1.5 as 8X.
        const long magnification = std::lround(double(value) * 5.0);
        hud->ZoomText->set_text(std::to_string(magnification) + "X");
    }
}

void Gun::OffsetAdjust(engine::Vec2 adj) { Offset += adj; }

// Accepted only in Ready, so a bolt or reload under way is not restarted. Rounds still in the
// chamber or clip are given up, not returned to AmmoPack.
void Gun::Reload() {
    if (gunState != Ready) return;
    AmmoIn = 0;
    Clip = 0;
    gunState = ReloadRequested;
}

void Gun::on_frame() {
    engine::Time& clock = world().time();
    // A slow physics step at scale 1 is left by a shot that ended behind the pause.
    const bool slowed = clock.time_scale() != 1.0 || clock.physics_step() != TimeManager::kNormalPhysicsStep;
    // Time goes back to normal only during play, so a pause keeps its scale, and only without a
    // live bullet, so the slow ride beside one is not cut short.
    if (GlobalScripts::level_in_play() && !has_live_bullet() && slowed)
        if (TimeManager* manager = time.get()) manager->DoSlowotion(1.0f, 1.0f);
    if (!Zooming)
        if (engine::Slider* slider = mainSlider.get()) slider->set_value(0.0f);
    FPSController* look = FPSmotor.get();
    // Skipped while the normal camera is disabled, which leaves the rifle view and the overlay as
    // they are.
    if (HideGunWhileZooming && look && NormalCamera && NormalCamera->enabled())
        look->HideGun(!Zooming);

    engine::AnimationPlayer* anim = animation();
    // Everything above also runs for an inactive gun; what follows needs an active one with an
    // animation player.
    if (!anim || !Active) return;
    advance_state(*anim);
    hand_over_look();
    ease_field_of_view();
    // Sound deepens with slow motion but no lower than the floor: a scale of 0.8 gives pitch 0.8,
    // and 0.015 gives 0.5.
    if (engine::AudioSource* source = audiosource.get())
        source->set_pitch(std::max(kMinAudioPitch, float(clock.time_scale())));
}

void Gun::hand_over_look() {
    FPSController* look = FPSmotor.get();
    if (!look) return;
    // The zoomed factor is the one the field-of-view step worked out last frame.
    const float factor = Zooming ? MouseSensitiveZoom : MouseSensitive;
    look->sensitivityXMult = factor;
    look->sensitivityYMult = factor;
    // Wander follows the sight, so it ends on the first frame after lowering.
    look->Noise = Zooming;
}

void Gun::ease_field_of_view() {
    engine::Camera* view = NormalCamera.get();
    if (!view) return;
    const float fov = view->field_of_view();
    if (!Zooming) {
        view->set_field_of_view(fov + (fovTemp - fov) / kFovEase);
        return;
    }
    // Without zoom steps the view keeps its current field of view, though the sight still counts
    // as raised.
    if (ZoomFOVLists.empty()) return;
    if (!index_in(IndexZoom, ZoomFOVLists.size())) {
        engine::log::warn(engine::log::str("Gun on '", object().name(), "': zoom step ", IndexZoom,
                                           " is outside ZoomFOVLists (", ZoomFOVLists.size(),
                                           " steps); the field of view stays"));
        return;
    }
    const float z = ZoomFOVLists[std::size_t(IndexZoom)];
    // A narrower view gets a slower aim: with MouseSensitive 1, a 10 degree step gives 0.16 and a
    // 5 degree step 0.08.
    MouseSensitiveZoom = MouseSensitive * kZoomSensitivity * z;
    // From 60 degrees toward 10, the first frame lands on 55 and the next on 50.5.
    view->set_field_of_view(fov + (z - fov) / kFovEase);
}

// Makes at most one step per frame, so a state set here is acted on in the next frame at the
// earliest.
void Gun::advance_state(engine::AnimationPlayer& anim) {
    switch (gunState) {
        case Ready:
            // A loaded chamber needs nothing; the gun waits here for its round to be used.
            if (AmmoIn > 0) return;
            if (Clip <= 0)
                gunState = ReloadRequested;
            else
                start_bolt(anim);
            return;
        case Cooldown:
            // cooldowntime is the moment the wait began and CooldownTime its length, two fields
            // that differ only in case. A start at 12 with a length of 0.5 ends at 12.5.
            if (world().time().time() >= double(cooldowntime) + double(CooldownTime))
                gunState = Ready;
            return;
        case Bolting:
            advance_bolt(anim);
            return;
        case ReloadRequested:
            request_reload_clip(anim);
            return;
        case Reloading:
            advance_reload(anim);
            return;
        // gunState is a declared field, so data can give it a value that has no case here;
        // returning to Ready keeps the gun from getting stuck.
        default:
            engine::log::warn(engine::log::str("Gun on '", object().name(), "': unknown gunState ",
                                               gunState, "; back to Ready"));
            gunState = Ready;
            return;
    }
}

void Gun::start_bolt(engine::AnimationPlayer& anim) {
    anim.set_clip(BoltPose);
    anim.cross_fade(BoltPose, kClipFade);
    gunState = Bolting;
    jolt({0, 0, 20}, 0.2f);
    play_once(SoundBoltStart);
    // The round leaves the clip now but reaches the chamber only when the bolt closes. In between
    // it is in neither count: 4 and 0 become 3 and 0, then 3 and 1.
    Clip -= 1;
}

void Gun::advance_bolt(engine::AnimationPlayer& anim) {
    // Keep the clip going if something stopped it; a clip that ran to its end rests there.
    if (!anim.is_playing(BoltPose) && anim.normalized_time(BoltPose) < 1.0) anim.play(BoltPose);
    const double t = anim.normalized_time(BoltPose);
    // boltout limits this to one case, since the condition on t stays true for the rest of the
    // clip.
    if (t > double(BoltTime) && Shell && ShellSpawn && !boltout) {
        eject_case();
        boltout = true;
        jolt({0, 0, -5}, 0.1f);
    }
    // Tested separately from the ejection, so a long frame that passes both marks throws the case
    // and closes the bolt together.
    if (t > kBoltDone) {
        gunState = Ready;
        AmmoIn = 1;
        anim.cross_fade(IdlePose);
        play_once(SoundBoltEnd);
    }
}

void Gun::request_reload_clip(engine::AnimationPlayer& anim) {
    // With no spare rounds the gun swings between Ready and this state frame by frame, and so
    // starts reloading by itself as soon as AmmoPack is filled.
    if (!anim.has_clip(ReloadPose) || (AmmoPack <= 0 && !InfinityAmmo)) {
        gunState = Ready;
        return;
    }
    anim.set_clip(ReloadPose);
    anim.cross_fade(ReloadPose, kClipFade);
    gunState = Reloading;
    // A reload lowers the sight, unlike the bolt, which leaves it raised.
    Zooming = false;
    play_once(SoundReloadStart);
}

void Gun::advance_reload(engine::AnimationPlayer& anim) {
    // Leaves without refilling; Ready then finds the clip still empty and asks again.
    if (!anim.has_clip(ReloadPose)) {
        gunState = Ready;
        return;
    }
    // Starts the animation over if another clip was selected meanwhile, because the refill waits
    // for this one's progress.
    if (anim.clip() != ReloadPose) {
        anim.set_clip(ReloadPose);
        anim.cross_fade(ReloadPose, kClipFade);
    }
    if (anim.normalized_time(ReloadPose) <= kReloadDone) return;
    gunState = Ready;
    // Fills the clip only. The chamber is still empty, so the next frame in Ready works the bolt.
    refill();
    if (Clip > 0) {
        anim.cross_fade(IdlePose);
        play_once(SoundReloadEnd);
    }
}

void Gun::refill() {
    if (InfinityAmmo) {
        Clip = ClipSize;
        return;
    }
    // The old clip count is overwritten. With a ClipSize of 5, a pack of 12 gives 5 and keeps 7,
    // while a pack of 3 gives 3 and keeps 0. The outer max turns a negative pack into 0.
    Clip = std::max(0, std::min(AmmoPack, ClipSize));
    AmmoPack = std::max(0, AmmoPack - Clip);
}

void Gun::jolt(engine::Vec3 roll, float kick) {
    FPSController* look = FPSmotor.get();
    // Felt only through the raised sight; from the hip the camera stays still.
    if (!look || !Zooming) return;
    look->CameraForceRotation(roll);
    look->Stun(kick);
}

void Gun::eject_case() {
    engine::SceneObject* shell = Shell.get();
    engine::SceneObject* spawn = ShellSpawn.get();
    if (!shell || !spawn) return;
    const engine::Transform& at = spawn->transform();
    engine::SceneObject& copy = world().instantiate(*shell, at.position(), at.rotation());
    // The body is optional: a case without one stays where it appeared until it is removed.
    if (auto* body = copy.get<engine::Rigidbody>()) {
        body->add_force(at.right() * kCasePush);
        // A random rotation supplies the spin, so cases tumble differently.
        body->add_torque(engine::euler_angles(random().rotation()) * kCaseSpin);
    }
    world().destroy(copy, kCaseLife);
}

void Gun::on_physics_step() {
    FPSController* look = FPSmotor.get();
    // The controller is required because its motor, camera turn and strafe input shape the whole
    // sway.
    if (!look || !Active) return;
    const engine::Time& clock = world().time();
    const float h = float(clock.physics_step());
    const engine::CharacterMotor* m = look->motor.get();
    // Half the motor's speed, so the sway changes at motor speeds of 2 and 4.
    const float s = std::clamp(m ? engine::length(m->velocity()) * 0.5f : 0.0f, 0.0f, 10.0f);
    float frequency = 0.0f;
    float amplitude = 0.05f;
    sway_of(s, frequency, amplitude);
    // The game time this physics step stands for.
    const float t = float(clock.physics_time());
    const engine::Vec3 bob{amplitude * 0.2f * std::sin(frequency * t * 5.0f),
                           amplitude * 0.3f * std::cos(frequency * t * 10.0f), 0.0f};
    engine::Transform& self = transform();
    // The same easing raises a lowered rifle. A step of 0.02 seconds closes 8 percent of the
    // distance, so it glides up.
    self.set_local_position(
        engine::lerp(self.local_position(), positionTemp + bob, h * kSwayPositionRate));

    const engine::Vec3 rest = engine::euler_angles(rotationTemp);
    // The camera's last turn is added to the rest angles as a goal, so the tilt grows with quick
    // looks and settles once the view is still. Full strafe to the right adds 7 degrees of roll.
    const engine::Vec3 lagged{rest.x + look->rotationDif.x, rest.y + look->rotationDif.y,
                              rest.z + look->direction.x * kStrafeRoll};
    self.set_local_rotation(
        engine::slerp(self.local_rotation(), engine::euler(lagged), h * kSwayRotationRate));
}

void Gun::declare(engine::Declaration<Gun>& type) {
    // Brings in what bulletRayHit declares, so data can set the base's fields on a gun as well.
    // The running values bullet, cooldowntime and boltout are not declared among the gun's own
    // fields.
    type.inherit<bulletRayHit>()
        .field("Active", &Gun::Active)
        .field("time", &Gun::time)
        .field("NormalCamera", &Gun::NormalCamera)
        .field("gunCam", &Gun::gunCam)
        .field("ZoomFOVLists", &Gun::ZoomFOVLists)
        .field("IndexZoom", &Gun::IndexZoom)
        .field("Zooming", &Gun::Zooming)
        .field("fovTemp", &Gun::fovTemp)
        .field("HideGunWhileZooming", &Gun::HideGunWhileZooming)
        .field("MouseSensitive", &Gun::MouseSensitive)
        .field("MouseSensitiveZoom", &Gun::MouseSensitiveZoom)
        .field("Offset", &Gun::Offset)
        .field("mainSlider", &Gun::mainSlider)
        .field("crossHairOwnUse", &Gun::crossHairOwnUse)
        .field("simpleAim", &Gun::simpleAim)
        .field("FireRate", &Gun::FireRate)
        .field("KickPower", &Gun::KickPower)
        .field("CooldownTime", &Gun::CooldownTime)
        .field("BoltTime", &Gun::BoltTime)
        .field("SemiAuto", &Gun::SemiAuto)
        .field("BulletNum", &Gun::BulletNum)
        .field("Spread", &Gun::Spread)
        .field("AmmoIn", &Gun::AmmoIn)
        .field("Clip", &Gun::Clip)
        .field("ClipSize", &Gun::ClipSize)
        .field("AmmoPack", &Gun::AmmoPack)
        .field("InfinityAmmo", &Gun::InfinityAmmo)
        .field("gunState", &Gun::gunState)
        .field("IdlePose", &Gun::IdlePose)
        .field("ShootPose", &Gun::ShootPose)
        .field("ReloadPose", &Gun::ReloadPose)
        .field("BoltPose", &Gun::BoltPose)
        .field("SoundGunFire", &Gun::SoundGunFire)
        .field("SoundBoltStart", &Gun::SoundBoltStart)
        .field("SoundBoltEnd", &Gun::SoundBoltEnd)
        .field("SoundReloadStart", &Gun::SoundReloadStart)
        .field("SoundReloadEnd", &Gun::SoundReloadEnd)
        .field("Shell", &Gun::Shell)
        .field("ShellSpawn", &Gun::ShellSpawn)
        .field("Bullets", &Gun::Bullets)
        .field("followCam", &Gun::followCam)
        .field("followInitialPosition", &Gun::followInitialPosition)
        .field("followCamEndPosition", &Gun::followCamEndPosition)
        .field("firstGun", &Gun::firstGun)
        .field("gunHideParts", &Gun::gunHideParts)
        .field("fireGlow", &Gun::fireGlow)
        .field("tempChk", &Gun::tempChk)
        .op("SetActive", &Gun::SetActive)
        .op("Zoom", &Gun::Zoom)
        .op("ZoomToggle", &Gun::ZoomToggle)
        .op("ZoomDelta", &Gun::ZoomDelta)
        .op("sliderValue", &Gun::sliderValue)
        .op("Reload", &Gun::Reload)
        .op("Shoot", &Gun::Shoot)
        .op("CamReset", &Gun::CamReset);
}

}  // namespace game
