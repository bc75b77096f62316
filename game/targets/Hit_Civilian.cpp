/*
 * Turns a bullet hit on a civilian into a failed level. The hit raises a flag shared by all
 * receivers of this type, freezes the struck civilian at once and schedules the failure. The other
 * receivers read the flag in their own frame step and switch off their navigation agents.
 */
#include "game/targets/Hit_Civilian.hpp"

#include "engine/anim/anim.hpp"
#include "engine/nav/nav.hpp"
#include "game/behaviour/behaviour.hpp"
#include "game/hud/hud.hpp"
#include "game/state/state.hpp"
#include "kits/paths/paths.hpp"

namespace game {

bool Hit_Civilian::CivilianDead = false;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] { Hit_Civilian::CivilianDead = false; });

template <class Part>
void disable_all(const engine::SceneObject& o) {
    for (Part* part : o.get_all<Part>()) part->set_enabled(false);
}
}  // namespace

void Hit_Civilian::on_start() { CivilianDead = false; }

void Hit_Civilian::on_frame() {
    // The agent is checked again every frame while the flag stands, so one that gets enabled later
    // is switched off too.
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

// Each component is optional: a civilian without an agent, animator or path mover is still stopped
// through the parts it has.
void Hit_Civilian::freeze(engine::SceneObject& civilian) {
    if (auto* agent = civilian.get<engine::NavAgent>()) agent->set_enabled(false);
    disable_all<Nav_Move>(civilian);
    disable_all<Civilian_run_AI>(civilian);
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
    // The reason is written after this call, so it replaces any text the call itself puts there.
    hud->Level_Failed();
    if (engine::Text* reason = hud->failedText.get()) reason->set_text(kCivilianFailText);
}

void Hit_Civilian::declare(engine::Declaration<Hit_Civilian>& type) {
    type.inherit<bullettime::HitReceiver>()
        .op("LevelFailed", &Hit_Civilian::LevelFailed);
}

}  // namespace game
