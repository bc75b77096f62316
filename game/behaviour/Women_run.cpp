#include "game/behaviour/Women_run.hpp"

#include "game/behaviour/Nav_Move.hpp"
#include "game/behaviour/run_start.hpp"

namespace game {

namespace {
constexpr const char* kName = "Women_run";
}  // namespace

void Women_run::on_start() { animator_ = object().get<engine::Animator>(); }

void Women_run::on_frame() {
    const engine::SceneObject* leader = Enemy.get();
    if (!leader) return;
    const Nav_Move* leader_move = leader->get<Nav_Move>();
    if (!missing_.check(leader_move, *this, kName, "Enemy", "the character it follows has no Nav_Move",
                        "following its run"))
        return;
    const Nav_Move* own_move = object().get<Nav_Move>();
    // Without a Nav_Move of its own the run could never be seen to start: it would be
    // scheduled again on every frame for ever.
    if (!missing_.check(own_move, *this, kName, "Nav_Move", "no Nav_Move on the character",
                        "following its run"))
        return;
    if (leader_move->enabled() && !own_move->enabled())
        schedule(kFollowDelay, [this] { Running(); }, engine::Clock::game, "Running");
}

void Women_run::Running() { start_run(*this, kName, "animator", animator_.get(), missing_); }

void Women_run::declare(engine::Declaration<Women_run>& type) {
    type.field("Enemy", &Women_run::Enemy)
        .op("Running", &Women_run::Running);
}

}  // namespace game
