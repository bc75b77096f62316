/*
 * Two paths lead to Running: a trigger entry schedules it once after a delay, while
 * DamageManager::isDead makes on_frame call it directly, with no delay and again on each frame
 * while the flag holds.
 */
#include "game/behaviour/Civilian_run_AI.hpp"

#include "engine/physics/physics.hpp"
#include "game/behaviour/run_start.hpp"
#include "game/targets/targets.hpp"

namespace game {

void Civilian_run_AI::on_start() { _charactor = object().get<engine::Animator>(); }

void Civilian_run_AI::on_frame() {
    if (DamageManager::isDead) Running();
}

// The name must match the one given to schedule in on_trigger_enter.
void Civilian_run_AI::on_disable() { cancel_scheduled("Running"); }

void Civilian_run_AI::on_trigger_enter(engine::Collider& other) {
    if (!other.compare_tag("Player") || Hit_Civilian::CivilianDead) return;
    schedule(kRunDelay, [this] { Running(); }, engine::Clock::game, "Running");
}

void Civilian_run_AI::Running() {
    start_run(*this, "Civilian_run_AI", "_charactor", _charactor.get(), missing_);
}

void Civilian_run_AI::declare(engine::Declaration<Civilian_run_AI>& type) {
    type.field("_charactor", &Civilian_run_AI::_charactor)
        .op("Running", &Civilian_run_AI::Running);
}

}  // namespace game
