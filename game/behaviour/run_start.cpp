/*
 * Switches a character into its run through three independent steps; the agent and `Nav_Move` are
 * looked up on the runner's object, while the caller passes in the animator.
 */
#include "game/behaviour/run_start.hpp"

#include "engine/nav/nav.hpp"
#include "game/behaviour/Nav_Move.hpp"

namespace game {

void start_run(const engine::Component& runner, std::string_view type,
               std::string_view animator_field, engine::Animator* animator,
               MissingReferences& missing) {
    engine::SceneObject& character = runner.object();
    // The animator's field name comes from the caller, so the warning names the field as that
    // component declares it.
    if (missing.check(animator, runner, type, animator_field, "no Animator on the character",
                      "the run animation"))
        animator->set_bool("Run", true);
    engine::NavAgent* agent = character.get<engine::NavAgent>();
    if (missing.check(agent, runner, type, "agent", "no NavAgent on the character", "the agent's start"))
        agent->set_enabled(true);
    Nav_Move* move = character.get<Nav_Move>();
    if (missing.check(move, runner, type, "Nav_Move", "no Nav_Move on the character", "the run to the goal"))
        move->set_enabled(true);
}

}  // namespace game
