#pragma once
// A player rig with a scoped rifle, its HUD pieces and a slow-motion controller, built in code
// on the game fixture's world with physics, animation, tweens and programmatic controls.
#include "../game_fixture.hpp"
#include "engine/anim/anim.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/weapon/weapon.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "kits/effects/effects.hpp"

#include <functional>
#include <string>
#include <vector>

namespace game::testing {

/// Seconds of the rifle's clips at speed 1.
inline constexpr double kBoltSeconds = 1.0;
inline constexpr double kReloadSeconds = 2.0;

/// The parts of a rig, for tests to poke.
struct Rig {
    engine::SceneObject* root = nullptr;
    FPSController* look = nullptr;
    GunHanddle* holder = nullptr;
    engine::Camera* view = nullptr;      // "FPSCamera"
    engine::Camera* gun_view = nullptr;  // the rifle-view camera, with the "zoom" animator
    engine::Camera* follow_cam = nullptr;
    Gun* gun = nullptr;
    engine::AnimationPlayer* anim = nullptr;
    engine::UiImage* reticle = nullptr;
    engine::UiImage* aim_mark = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* zoom_text = nullptr;
    GamePlay_UI_Handler* hud = nullptr;
    TimeManager* time_manager = nullptr;
};

struct RigOptions {
    std::vector<float> zoom_steps{40.0f, 20.0f, 10.0f};
    bool with_holder = true;
    bool with_input = false;
    bool with_motor = false;
    /// Runs after the rig is built and before anything of it is created or started.
    std::function<void(Rig&)> before_start{};
};

class WeaponFixture : public GameFixture {
protected:
    WeaponFixture() {
        register_types();
        world().add_subsystem<engine::Physics>();
        world().add_subsystem<engine::AnimationSystem>();
        world().add_subsystem<engine::TweenSystem>();
        world().add_subsystem<bullettime::ShotService>();
        engine::install_presentation(world());
        // The rifle is tried in a level being played, where it may set the game's speed.
        GlobalScripts::GameStarted = true;
    }

    engine::Physics& physics() { return world().service<engine::Physics>(); }
    engine::ProgrammaticInput& controls() { return *world().service<engine::Input>().programmatic(); }
    double now() { return world().time().time(); }
    double scale() { return world().time().time_scale(); }

    /// A rig with one rifle under the view camera; started (one frame stepped).
    Rig make_rig(const RigOptions& options = {}) {
        Rig rig;
        {
            auto batch = world().batch_creation();
            build_hud(rig);
            build_rig(rig, options);
            if (options.before_start) options.before_start(rig);
        }
        frames(1);
        return rig;
    }

    /// The bullet template: a disabled projectile (and, if asked, the three detectors), two
    /// parts with disabled animators, the markers "point2", "Behind" and "TOPMesh", and a
    /// disabled sound source and trail.
    /// `after_each` runs after the projectile and after each detector is added.
    engine::SceneObject& bullet_template(
        bool with_detectors = false,
        const std::function<void(engine::SceneObject&)>& after_each = {}) {
        engine::SceneObject& t = world().templates().create_object("Bullet");
        auto& projectile = t.add<bullettime::Bullet>();
        projectile.set_enabled(false);
        const auto next = [&] {
            if (after_each) after_each(t);
        };
        next();
        if (with_detectors) {
            // The main detector steps first, so its near look-ahead is the one that meets
            // scenery behind a target (and unparents the camera).
            t.add<bulletRayHit>();
            next();
            t.add<bulletRayHit1>();
            next();
            t.add<bulletRayHit2>();
            next();
        }
        t.add<engine::AudioSource>().set_enabled(false);
        t.add<engine::TrailRenderer>().set_enabled(false);
        for (const char* part : {"Casing", "Flash"})
            world().templates().create_object(part, &t).add<engine::Animator>().set_enabled(false);
        world()
            .templates()
            .create_object("point2", &t)
            .transform()
            .set_local_position({0.3f, 0.1f, -1.0f});
        world()
            .templates()
            .create_object("Behind", &t)
            .transform()
            .set_local_position({0, 0, -0.5f});
        world()
            .templates()
            .create_object("TOPMesh", &t)
            .transform()
            .set_local_position({0, 0.05f, 0});
        return t;
    }

    /// A static box with a hit receiver (a hit zone) tagged `tag`.
    engine::SceneObject& zone(std::string name, engine::Vec3 at, std::string tag,
                              engine::Vec3 size = {2, 2, 2}) {
        engine::SceneObject& o = object(std::move(name));
        o.transform().set_position(at);
        o.set_tag(std::move(tag));
        o.add<engine::BoxCollider>().set_size(size);
        o.add<bullettime::HitReceiver>();
        return o;
    }
    /// A static box without a receiver (scenery).
    engine::SceneObject& wall(std::string name, engine::Vec3 at, engine::Vec3 size = {20, 20, 1}) {
        engine::SceneObject& o = object(std::move(name));
        o.transform().set_position(at);
        o.add<engine::BoxCollider>().set_size(size);
        return o;
    }

private:
    /// Template copies need every component type of the copied tree registered.
    static void register_types() {
        engine::register_physics_types();
        engine::register_render_types();
        engine::register_audio_types();
        engine::register_anim_types();
        engine::register_ui_types();
        bullettime::register_types();
        effects::register_types();
        register_hud_types();
        register_mission_types();
        register_weapon_types();
    }

    void build_hud(Rig& rig) {
        engine::SceneObject& hud = object("HUD");
        rig.hud = &hud.add<GamePlay_UI_Handler>();
        rig.zoom_text = &object("ZoomText", &hud).add<engine::Text>();
        rig.hud->ZoomText = rig.zoom_text;
        rig.hud->hitText = &object("hitText", &hud);
        rig.hud->ScoreText = &object("ScoreText", &hud);
        rig.hud->hitText->set_active(false);
        rig.hud->ScoreText->set_active(false);
        rig.reticle = &object("Reticle", &hud).add<engine::UiImage>();
        rig.aim_mark = &object("AimMark", &hud).add<engine::UiImage>();
        rig.slider = &object("ZoomSlider", &hud).add<engine::Slider>();
        rig.slider->set_whole_numbers(false);
        engine::SceneObject& clock = object("TimeManager");
        rig.time_manager = &clock.add<TimeManager>();
        // The scene decides whether the controller recovers on its own; these rigs keep the
        // requested scales exactly.
        rig.time_manager->set_enabled(false);
    }

    void build_rig(Rig& rig, const RigOptions& options) {
        rig.root = &object("Player");
        rig.look = &rig.root->add<FPSController>();
        if (options.with_motor) rig.root->add<engine::CharacterMotor>();
        engine::SceneObject& view = object("FPSCamera", rig.root);
        view.transform().set_local_position({0, 1.6f, 0});
        rig.view = &view.add<engine::Camera>();
        engine::SceneObject& gun_view = object("GunView", &view);
        rig.gun_view = &gun_view.add<engine::Camera>();
        gun_view.add<engine::Animator>();
        rig.look->FPSCamera = rig.view;
        rig.look->GunView = rig.gun_view;

        engine::SceneObject& follow_cam = object("FollowCam", &view);
        follow_cam.transform().set_local_position(Gun::kFollowCamRestPosition);
        follow_cam.transform().set_local_euler_angles(Gun::kFollowCamRestAngles);
        rig.follow_cam = &follow_cam.add<engine::Camera>();
        rig.follow_cam->set_enabled(false);
        follow_cam.add<SmoothFollow>().set_enabled(false);
        follow_cam.add<effects::BlurFocus>().set_enabled(false);

        engine::SceneObject& rifle = object("Rifle", &view);
        rifle.transform().set_local_position({0.2f, -0.2f, 0.5f});
        rig.anim = &rifle.add<engine::AnimationPlayer>();
        rig.anim->add_clip({.name = "Idle", .length = 1.0, .wrap = engine::WrapMode::loop});
        rig.anim->add_clip({.name = "Shoot", .length = 0.3});
        rig.anim->add_clip({.name = "Bolt", .length = kBoltSeconds});
        rig.anim->add_clip({.name = "Reload", .length = kReloadSeconds});
        rifle.add<engine::AudioSource>();
        rig.gun = &rifle.add<Gun>();
        rig.gun->ZoomFOVLists = options.zoom_steps;
        rig.gun->time = rig.time_manager;
        rig.gun->NormalCamera = rig.view;
        rig.gun->gunCam = rig.gun_view;
        rig.gun->followCam = rig.follow_cam;
        rig.gun->mainSlider = rig.slider;
        rig.gun->crossHairOwnUse = rig.reticle;
        rig.gun->simpleAim = rig.aim_mark;
        rig.slider->value_changed.listen([gun = engine::Handle<Gun>(rig.gun)](float) {
            if (gun) gun->sliderValue();
        });

        if (options.with_holder) {
            rig.holder = &rig.root->add<GunHanddle>();
            rig.holder->FPScamera = rig.view;
            rig.holder->mainSlider = rig.slider;
        }
        if (options.with_input) rig.root->add<FPSInputController>();
    }
};

}  // namespace game::testing
