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

    /// Whether players pose the bones only drawing follows (nothing below them but mesh and skin
    /// renderers). On by default; a world whose frames nobody draws (headless) turns it off, and
    /// a window turns it on while it draws the world. Turned on, those bones are posed again from
    /// that frame by the clips playing then (a clip that ended before leaves them as they were).
    void set_pose_drawing_only_bones(bool on) { pose_drawing_only_bones_ = on; }
    bool poses_drawing_only_bones() const { return pose_drawing_only_bones_; }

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
    bool pose_drawing_only_bones_ = true;
};

}  // namespace engine
