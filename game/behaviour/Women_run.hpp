#pragma once
#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "game/behaviour/missing_reference.hpp"

namespace game {

/// A companion: 0.2 s of game time after the character `Enemy` has started running (its
/// `Nav_Move` enabled), this character starts its own run. Until its own `Nav_Move` is enabled
/// it schedules the run again every frame; the runs all do the same.
class Women_run : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Women_run>& type);

    /// Game seconds from the leader's run to this one's.
    static constexpr double kFollowDelay = 0.2;

    /// The character whose run this one follows.
    engine::Handle<engine::SceneObject> Enemy;

    /// Starts the run: "Run" true, the agent enabled, `Nav_Move` enabled.
    void Running();

    void on_start() override;
    void on_frame() override;

private:
    engine::Handle<engine::Animator> animator_;
    MissingReferences missing_;
};

}  // namespace game
