#pragma once
// Scenes for the target components, built in code on the game fixture's world with physics,
// animation and the presentation subsystems: a HUD with its result panels, a score tally,
// bodies with dead-body variants and hit zones, and a real bullet template.
#include "../game_fixture.hpp"
#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"
#include "engine/input/input.hpp"
#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/targets/targets.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "kits/paths/paths.hpp"
#include "kits/wildlife/wildlife.hpp"

#include <string>
#include <vector>

namespace game::testing {

/// The HUD pieces a level ends on.
struct Hud {
    GamePlay_UI_Handler* handler = nullptr;
    engine::SceneObject* success_panel = nullptr;
    engine::SceneObject* failed_panel = nullptr;
    engine::Text* failed_text = nullptr;
    engine::SceneObject* blood = nullptr;
};

/// A huntable body: its root with the damage receiver, a "Spine" bone with a "Head" bone below.
struct Body {
    engine::SceneObject* root = nullptr;
    DamageManager* damage = nullptr;
    engine::SceneObject* spine = nullptr;
    engine::SceneObject* head = nullptr;
};

class TargetsFixture : public GameFixture {
protected:
    TargetsFixture() {
        register_types();
        world().add_subsystem<engine::Physics>();
        world().add_subsystem<engine::AnimationSystem>();
        engine::install_presentation(world());
        world().time().set_time_scale(1.0);
    }

    engine::Physics& physics() { return world().service<engine::Physics>(); }
    double now() { return world().time().time(); }
    double scale() { return world().time().time_scale(); }

    /// A HUD on the object tagged "GameController", with success and failure panels, the
    /// failure text and the blood overlay, all hidden.
    Hud make_hud() {
        Hud hud;
        engine::SceneObject& root = object("HUD");
        root.set_tag("GameController");
        hud.success_panel = &object("SuccessPanel", &root);
        hud.failed_panel = &object("FailedPanel", &root);
        hud.failed_text = &object("FailedText", &root).add<engine::Text>();
        hud.blood = &object("BloodImage", &root);
        hud.handler = &root.add<GamePlay_UI_Handler>();
        hud.handler->successPanel = hud.success_panel;
        hud.handler->failedPanel = hud.failed_panel;
        hud.handler->failedText = hud.failed_text;
        hud.handler->BloodImage = hud.blood;
        hud.success_panel->set_active(false);
        hud.failed_panel->set_active(false);
        hud.failed_text->object().set_active(false);
        hud.blood->set_active(false);
        return hud;
    }

    /// The level's kill camera ("Cam_Anim", camera disabled) and the player with the rifle.
    engine::Camera& make_kill_camera() {
        auto& camera = object("Cam_Anim").add<engine::Camera>();
        camera.set_enabled(false);
        return camera;
    }

    /// A dead-body template: a root and the bones `bones` (each a child of the one before),
    /// every bone at its own distinct local pose so that copies show what was posed.
    engine::SceneObject& dead_body(const std::string& name, const std::vector<std::string>& bones = {"Spine", "Head"}) {
        engine::SceneObject& t = world().templates().create_object(name);
        engine::SceneObject* parent = &t;
        float offset = 10.0f;
        for (const std::string& bone : bones) {
            parent = &world().templates().create_object(bone, parent);
            parent->transform().set_local_position({offset, offset, offset});
            offset += 10.0f;
        }
        return t;
    }

    /// A body named `name` at `at` with `variants` dead-body templates ("<name>Dead0"...).
    Body make_body(const std::string& name, engine::Vec3 at, int variants = 3, int32_t hp = 100) {
        Body b;
        b.root = &object(name);
        b.root->transform().set_position(at);
        b.root->transform().set_rotation(engine::euler(0, 30, 0));
        b.spine = &object("Spine", b.root);
        b.spine->transform().set_local_position({0, 1, 0});
        b.spine->transform().set_local_rotation(engine::euler(10, 0, 0));
        b.head = &object("Head", b.spine);
        b.head->transform().set_local_position({0, 0.5f, 0.8f});
        b.head->transform().set_local_rotation(engine::euler(-20, 15, 0));
        b.damage = &b.root->add<DamageManager>();
        b.damage->hp = hp;
        for (int i = 0; i < variants; ++i)
            b.damage->deadbody.push_back({&dead_body(name + "Dead" + std::to_string(i))});
        return b;
    }

    /// A box collider on `o` carrying the receiver `Zone`.
    template <class Zone>
    Zone& add_zone(engine::SceneObject& o, engine::Vec3 size = {0.5f, 0.5f, 0.5f}) {
        o.add<engine::BoxCollider>().set_size(size);
        return o.add<Zone>();
    }

    /// A bullet that does not fly, shot from `from`: receivers read it as they would a real one.
    bullettime::Bullet& still_bullet(engine::Vec3 from, int damage, engine::Vec3 forward = engine::axis::forward) {
        engine::SceneObject& o = object("Bullet");
        o.transform().set_pose(from, engine::look_rotation(forward));
        auto& bullet = o.add<bullettime::Bullet>();
        bullet.set_enabled(false);
        bullet.Damage = damage;
        bullet.pointShoot = from;
        return bullet;
    }

    /// A ray-hit record on `zone` at `point`.
    static engine::RaycastHit hit_on(engine::SceneObject& zone, engine::Vec3 point) {
        engine::RaycastHit hit;
        hit.point = point;
        hit.normal = engine::axis::back;
        hit.collider = zone.get<engine::Collider>();
        return hit;
    }

    /// Objects in the scene named `name` (active or not, not yet destroyed).
    int count_named(const std::string& name) {
        int n = 0;
        world().scene().for_each_object(
            [&](engine::SceneObject& o) { n += o.name() == name ? 1 : 0; });
        return n;
    }
    engine::SceneObject* find_any(const std::string& name) { return world().scene().find(name, true); }

    engine::HeadlessAudioBackend& sounds() { return *world().service<engine::Audio>().recorder(); }

private:
    static void register_types() {
        engine::register_physics_types();
        engine::register_render_types();
        engine::register_audio_types();
        engine::register_anim_types();
        engine::register_ui_types();
        engine::register_nav_types();
        bullettime::register_types();
        register_targets_types();
    }
};

}  // namespace game::testing
