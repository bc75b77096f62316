#pragma once
#include "engine/core/core.hpp"

#include <functional>
#include <vector>

namespace engine {

class AnimationPlayer;

/// Advances every live animation player once per frame, after every `on_frame`, by the frame's
/// game time; then runs the animation events crossed, in player order. Add it to a world with
/// `world.add_subsystem<AnimationSystem>()`.
class AnimationSystem : public Subsystem {
public:
    void frame(World& world) override;
    void scene_changed(World& world) override;

    /// Lists a player; players do this themselves when they become enabled.
    void add(AnimationPlayer& player);
    std::size_t live_count() const { return players_.size(); }

private:
    /// Picks up players enabled before this subsystem joined the world.
    void adopt_existing(World& world);
    void drop_dead();

    std::vector<Handle<AnimationPlayer>> players_;
    std::vector<std::function<void()>> fired_;
    bool adopted_ = false;
};

}  // namespace engine
