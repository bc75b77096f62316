// The rifle's shot: the guards and ammunition of `Shoot`, the bullet's spawn and aim, the
// close-up and camera hand-off of a followed shot, and the return to the scope.

#include "game/weapon/Gun.hpp"

#include "engine/tween/tween.hpp"
#include "game/mission/TimeManager.hpp"
#include "game/state/state.hpp"
#include "game/weapon/FPSController.hpp"
#include "game/weapon/SmoothFollow.hpp"
#include "game/weapon/bulletDetector.hpp"
#include "game/weapon/follow.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "kits/effects/effects.hpp"

#include <cmath>

namespace game {

namespace {
const engine::Color kPureGreen{0, 1, 0, 1};

constexpr double kBulletOnDelay = 0.01;  // game seconds from an unfollowed shot to its flight
constexpr float kCloseUpScale = 0.01f;   // the rifle's firing close-up
constexpr float kCloseUpDuration = 300.0f;
constexpr double kCloseUpTravel = 0.045;  // game seconds of the camera's move to its end point
constexpr float kLaunchScale = 0.004f;    // the camera turns onto the bullet and it leaves
constexpr float kChaseScale = 0.3f;       // the chase behind the bullet
constexpr double kPoint2Pull = 0.1;       // game seconds of each pull toward "point2"

void set_active(const engine::Handle<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->set_active(active);
}

void switch_component(engine::Component* component, bool enabled) {
    if (component) component->set_enabled(enabled);
}

void set_widget_active(engine::Component* widget, bool active) {
    if (widget) widget->object().set_active(active);
}

/// A random offset in -spread .. spread - 1 thousandths; 0 for no spread (or a negative one,
/// which has no range).
int spread_draw(engine::Random& random, int32_t spread) {
    return spread > 0 ? random.range(-spread, spread) : 0;
}

void slow_motion(float scale) {
    if (bulletDetector* relay = bulletDetector::instance.get())
        relay->slowMotionNow(scale, bulletDetector::kHoldDuration);
}
}  // namespace

void Gun::Shoot() {
    const double now = world().time().time();
    if (!Active || !(now > double(timefire) + double(FireRate)) || gunState != Ready) return;
    if (AmmoIn > 0) {
        if (FPSController* look = FPSmotor.get()) look->Stun(KickPower);
        play_once(SoundGunFire);
        for (int32_t i = 0; i < BulletNum; ++i) fire_bullet();
        boltout = false;
        if (engine::AnimationPlayer* anim = animation()) {
            anim->stop();
            anim->play(ShootPose);
        }
        timefire = float(now);
        cooldowntime = float(now);
        if (SemiAuto) {
            eject_case();
            if (Clip < 1) {
                gunState = ReloadRequested;
            } else {
                AmmoIn = 1;
                Clip -= 1;
            }
        } else {
            gunState = Cooldown;
            AmmoIn -= 1;
        }
    }
    if (Clip <= 0) gunState = ReloadRequested;
}

void Gun::fire_bullet() {
    if (!Bullets) return;
    follow::followChk = simpleAim && simpleAim->color == kPureGreen;
    engine::Camera* view = NormalCamera.get();
    if (!view) {
        engine::log::warn(engine::log::str("Gun on '", object().name(),
                                           "': no NormalCamera to fire from; no bullet spawned"));
        return;
    }
    engine::SceneObject* shot = spawn_bullet(*view);
    bullet = shot;
    if (follow::followChk) {
        start_followed_shot();
        return;
    }
    // Whichever bullet is the most recent when the call comes is the one that flies.
    const auto fly = [this] { bulletOn(); };
    schedule(kBulletOnDelay, fly, engine::Clock::game, "bulletOn");
}

engine::SceneObject* Gun::spawn_bullet(engine::Camera& view) {
    // The screen centre at depth 0 is the camera's own position.
    const engine::Vec3 centre{float(view.pixel_width() / 2), float(view.pixel_height() / 2), 0.0f};
    const engine::Vec3 from = view.world_point_at(centre);
    engine::SceneObject& shot =
        world().instantiate(*Bullets.get(), from, view.transform().rotation());
    engine::Random& rng = random();
    const int r1 = spread_draw(rng, Spread);
    const int r2 = spread_draw(rng, Spread);
    const int r3 = spread_draw(rng, Spread);
    const engine::Vec3 aim =
        view.transform().forward() +
        engine::Vec3{Offset.x + float(r1), Offset.y + float(r2), float(r3)} * 0.001f;
    shot.transform().set_rotation(engine::look_rotation(aim));
    return &shot;
}

void Gun::start_followed_shot() {
    if (engine::Camera* cam = followCam.get()) {
        if (followInitialPosition)
            cam->transform().set_rotation(followInitialPosition->transform().rotation());
        cam->set_enabled(true);
    }
    if (engine::ParticleSystem* glow = fireGlow.get()) glow->play();
    // Later bullets of the same shot share the first one's close-up.
    engine::Camera* view = NormalCamera.get();
    if (!view || !view->enabled()) return;
    view->set_enabled(false);
    switch_component(gunCam.get(), false);
    set_active(firstGun, true);
    for (const auto& part : gunHideParts) set_active(part, false);
    if (engine::SceneObject* overlay = scene().find("AnimalCamera"))
        switch_component(overlay->get<engine::Camera>(), false);
    if (TimeManager* manager = time.get()) manager->DoSlowotion(kCloseUpScale, kCloseUpDuration);
    if (followCam && followCamEndPosition)
        engine::tween::move_to(followCam->object(), followCamEndPosition->transform().position(),
                               kCloseUpTravel);
    set_widget_active(crossHairOwnUse.get(), false);
    set_widget_active(simpleAim.get(), false);
    gun_parts_pending_ = true;
    launch_holds_time_ = true;
    start_routine(GunParts());
}

void Gun::bulletOn() {
    if (!has_live_bullet()) return;
    switch_component(bullet->get<bullettime::Bullet>(), true);
}

engine::Routine Gun::GunParts() {
    // Each step that needs the bullet is skipped once it is gone (a strike at very short
    // range); the last step always runs, so the rifle is never left hidden.
    co_await engine::seconds(0.0455);
    if (has_live_bullet() && followCam) {
        engine::tween::look_to(followCam->object(), bullet->transform().position(), 0.01);
        followCam->object().set_parent(bullet.get(), true);
    }
    co_await engine::seconds(0.0001);
    if (has_live_bullet()) {
        switch_component(bullet->get<bullettime::Bullet>(), true);
        slow_motion(kLaunchScale);
    }
    co_await engine::seconds(0.002);
    if (has_live_bullet()) animate_bullet_part(*bullet, 0);
    co_await engine::seconds(0.008);
    if (has_live_bullet()) animate_bullet_part(*bullet, 1);
    co_await engine::seconds(0.008);
    launch_holds_time_ = false;
    if (has_live_bullet()) {
        enable_bullet_parts(*bullet);
        slow_motion(kChaseScale);
    }
    co_await engine::seconds(0.004);
    restore_gun_parts();
}

void Gun::animate_bullet_part(engine::SceneObject& shot, std::size_t index) {
    if (engine::SceneObject* part = shot.child(index))
        switch_component(part->get<engine::Animator>(), true);
}

void Gun::enable_bullet_parts(engine::SceneObject& shot) {
    for (std::size_t i = 0; i < 2; ++i)
        if (engine::SceneObject* part = shot.child(i)) part->set_active(false);
    if (engine::Camera* cam = followCam.get()) {
        switch_component(cam->object().get<SmoothFollow>(), true);
        switch_component(cam->object().get<effects::BlurFocus>(), true);
    }
    switch_component(shot.get<engine::AudioSource>(), true);
    switch_component(shot.get<engine::TrailRenderer>(), true);
}

void Gun::restore_gun_parts() {
    gun_parts_pending_ = false;
    launch_holds_time_ = false;
    if (engine::ParticleSystem* glow = fireGlow.get()) glow->stop();
    set_active(firstGun, false);
    for (const auto& part : gunHideParts) set_active(part, true);
}

void Gun::on_disable() {
    // The close-up's routine ends with this object; its last step must still run.
    if (gun_parts_pending_) restore_gun_parts();
}

void Gun::on_late_frame() {
    if (has_live_bullet() && camDetachChk) {
        if (followCam) followCam->object().set_parent(nullptr, true);
        camDetachChk = false;
    }
    if (!follow::followChk || !has_live_bullet()) {
        engine::Camera* view = NormalCamera.get();
        if (view && !view->enabled()) {
            view->set_enabled(true);
            switch_component(gunCam.get(), true);
            switch_component(followCam.get(), false);
        }
        return;
    }
    if (!tempChk) return;
    if (engine::SceneObject* marker = bullet->find_child("point2"); marker && followCam)
        engine::tween::move_to(followCam->object(), marker->transform().position(), kPoint2Pull);
}

void Gun::CamReset() {
    Bullet_hitted = false;
    // A shot that ends behind a panel, the pause or the level-ending kill leaves their time
    // scale standing; the rifle's time restore brings normal speed back once play goes on.
    if (GlobalScripts::level_in_play()) {
        engine::Time& clock = world().time();
        clock.set_time_scale(1.0);
        // The step goes back with the scale: at a scale of exactly 1 the per-frame time
        // restore would not run, and a slow-motion step would cap the physics behind game time.
        clock.set_physics_step(TimeManager::kNormalPhysicsStep);
    }
    if (engine::Camera* cam = followCam.get()) {
        engine::SceneObject& camera_object = cam->object();
        camera_object.set_parent(NormalCamera ? &NormalCamera->object() : nullptr, true);
        switch_component(camera_object.get<SmoothFollow>(), false);
        switch_component(camera_object.get<effects::BlurFocus>(), false);
        camera_object.transform().set_local_position(kFollowCamRestPosition);
        camera_object.transform().set_local_euler_angles(kFollowCamRestAngles);
    }
    set_widget_active(simpleAim.get(), true);
}

void Gun::end_kit_camera_action() {
    // The kit camera's action counts real seconds: after its strike it would keep drawing over
    // the player's view, or over the level's kill camera, for up to two of them while the game
    // runs on at full speed.
    bullettime::ActionCamera* kit = scene().find_component<bullettime::ActionCamera>();
    if (kit && kit->InAction) kit->stop_action();
}

void Gun::end_of_shot() {
    if (Gun* gun = instance.get()) {
        if (gun->followCam) gun->followCam->object().set_parent(nullptr, true);
        gun->CamReset();
        gun->end_kit_camera_action();
        gun->tempChk = false;
    }
    follow::followChk = false;
}

}  // namespace game
