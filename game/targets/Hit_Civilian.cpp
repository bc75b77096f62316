#include "game/targets/Hit_Civilian.hpp"

#include "engine/anim/anim.hpp"
#include "engine/nav/nav.hpp"
#include "game/hud/hud.hpp"
#include "game/state/state.hpp"
#include "kits/paths/paths.hpp"

#include <string_view>

namespace game {

bool Hit_Civilian::CivilianDead = false;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] { Hit_Civilian::CivilianDead = false; });

/// Disables the components of `o` registered under `type_name`. The civilian's run components
/// sit in a module above this one, so they are found by their registered names.
void disable_by_type_name(engine::SceneObject& o, std::string_view type_name) {
    const engine::TypeRegistry& types = engine::TypeRegistry::instance();
    for (const auto& c : o.components()) {
        if (c->is_destroyed()) continue;
        const engine::TypeInfo* type = types.type_of(*c);
        if (type && type->name() == type_name) c->set_enabled(false);
    }
}
}  // namespace

void Hit_Civilian::on_start() { CivilianDead = false; }

void Hit_Civilian::on_frame() {
    if (!CivilianDead) return;
    engine::SceneObject* civilian = RootObject.get();
    if (!civilian) return;
    if (auto* agent = civilian->get<engine::NavAgent>(); agent && agent->enabled())
        agent->set_enabled(false);
}

void Hit_Civilian::OnHit(const engine::RaycastHit& hit, bullettime::Bullet& bullet) {
    CivilianDead = true;
    if (engine::SceneObject* civilian = RootObject.get()) freeze(*civilian);
    schedule(kCivilianFailDelay, [this] { LevelFailed(); }, engine::Clock::game, "LevelFailed");
    AddAudio(hit.point);
    HitReceiver::OnHit(hit, bullet);
}

void Hit_Civilian::freeze(engine::SceneObject& civilian) {
    if (auto* agent = civilian.get<engine::NavAgent>()) agent->set_enabled(false);
    disable_by_type_name(civilian, "Nav_Move");
    disable_by_type_name(civilian, "Civilian_run_AI");
    if (auto* animator = civilian.get<engine::Animator>()) {
        animator->set_bool("Died", true);
        animator->set_bool("Run", false);
    }
    if (auto* walker = civilian.get<paths::PathMover>()) walker->Stop();
}

void Hit_Civilian::LevelFailed() {
    GamePlay_UI_Handler* hud = GamePlay_UI_Handler::instance.get();
    if (!hud) {
        engine::log::warn("Hit_Civilian: no HUD to fail the level on");
        return;
    }
    hud->Level_Failed();
    if (engine::Text* reason = hud->failedText.get()) reason->set_text(kCivilianFailText);
}

}  // namespace game
