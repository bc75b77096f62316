#include "game/behaviour/Nav_Move.hpp"

#include "engine/nav/nav.hpp"

namespace game {

namespace {
constexpr const char* kName = "Nav_Move";
}  // namespace

void Nav_Move::on_enable() {
    if (sent_) return;
    sent_ = true;
    const engine::SceneObject* target = goal.get();
    if (!missing_.check(target, *this, kName, "goal", "not set", "the run")) return;
    engine::NavAgent* agent = object().get<engine::NavAgent>();
    if (!missing_.check(agent, *this, kName, "agent", "no NavAgent on the character", "the run"))
        return;
    // An agent not yet enabled keeps the order and plans once it is.
    agent->set_destination(target->transform().position());
}

void Nav_Move::declare(engine::Declaration<Nav_Move>& type) {
    type.field("goal", &Nav_Move::goal);
}

}  // namespace game
