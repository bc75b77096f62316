/*
 * Trigger contacts drive the whole component: a "Player" contact beginning hands the character to
 * the shared start_run, and a "Fail" contact ending goes to got_away, which reports the loss
 * through the HUD. No state of its own links the two, so an escape counts even if no run was
 * started here.
 */
#include "game/behaviour/Charactor_Run_AI.hpp"

#include "engine/physics/physics.hpp"
#include "game/behaviour/run_start.hpp"
#include "game/hud/hud.hpp"

namespace game {

namespace {
constexpr const char* kName = "Charactor_Run_AI";
}  // namespace

void Charactor_Run_AI::on_start() { _charactor = object().get<engine::Animator>(); }

void Charactor_Run_AI::Walking() {
    engine::Animator* animator = _charactor.get();
    if (missing_.check(animator, *this, kName, "_charactor", "no Animator on the character", "the walk"))
        animator->set_bool("Walk", true);
}

void Charactor_Run_AI::on_trigger_enter(engine::Collider& other) {
    if (other.compare_tag("Player")) start_run(*this, kName, "_charactor", _charactor.get(), missing_);
}

void Charactor_Run_AI::on_trigger_exit(engine::Collider& other) {
    if (other.compare_tag("Fail")) got_away();
}

void Charactor_Run_AI::got_away() {
    // Looked up at the moment of escape rather than kept from the start, so a level without a HUD
    // gets a warning and no result.
    GamePlay_UI_Handler* hud = GamePlay_UI_Handler::instance.get();
    if (!hud) {
        engine::log::warn(engine::log::str(kName, " on \"", object().name(),
                                           "\": the target got away but there is no HUD to fail the level on"));
        return;
    }
    // A level ends once: an escape after a result must neither decide it again nor rewrite
    // the failure text of another cause.
    if (hud->level_ended()) {
        engine::log::info(engine::log::str(kName, " on \"", object().name(),
                                           "\": the target got away after the level ended; nothing changes"));
        return;
    }
    hud->Level_Failed();
    // Written after Level_Failed, so this reason stands whatever text that call leaves.
    if (engine::Text* reason = hud->failedText.get()) reason->set_text(kEscapeText);
}

void Charactor_Run_AI::declare(engine::Declaration<Charactor_Run_AI>& type) {
    type.field("_charactor", &Charactor_Run_AI::_charactor)
        .op("Walking", &Charactor_Run_AI::Walking);
}

}  // namespace game
