#include "engine/anim/animation_system.hpp"

#include "engine/anim/animation_player.hpp"

#include <algorithm>

namespace engine {

void AnimationSystem::add(AnimationPlayer& player) {
    if (player.registered_) return;
    player.registered_ = true;
    players_.emplace_back(player);
}

void AnimationSystem::adopt_existing(World& world) {
    adopted_ = true;
    for (AnimationPlayer* p : world.scene().find_components<AnimationPlayer>())
        if (p->is_active_and_enabled()) add(*p);
}

void AnimationSystem::scene_changed(World& world) { adopt_existing(world); }

void AnimationSystem::drop_dead() {
    std::erase_if(players_, [](const Handle<AnimationPlayer>& h) {
        AnimationPlayer* p = h.get();
        if (p && p->is_active_and_enabled()) return false;
        // A disabled player lists itself again when it is enabled.
        if (p) p->registered_ = false;
        return true;
    });
}

void AnimationSystem::frame(World& world) {
    if (!adopted_) adopt_existing(world);
    drop_dead();
    const double dt = world.time().delta();
    fired_.clear();
    const BonePosing posing = pose_drawing_only_bones_ ? BonePosing::every_bone : BonePosing::skip_drawing_only;
    // Players enabled by an event of this frame start advancing next frame.
    for (const Handle<AnimationPlayer>& h : players_)
        if (AnimationPlayer* p = h.get(); p && p->is_active_and_enabled()) p->advance(dt, fired_, posing);
    // Events run after every player has moved, so an event may play, stop or destroy freely.
    std::vector<std::function<void()>> fired;
    fired.swap(fired_);
    for (const auto& action : fired) action();
}

}  // namespace engine
