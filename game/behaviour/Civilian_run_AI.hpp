#pragma once
#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "game/behaviour/missing_reference.hpp"

namespace game {

/// A bystander who flees: 0.5 s of game time after a body tagged "Player" enters its trigger
/// volume (unless a civilian has been shot), and on every frame once the level's target has
/// been killed. A shot civilian is frozen by its hit receiver, which disables this component.
class Civilian_run_AI : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Civilian_run_AI>& type);

    /// Game seconds from the player's entry to the run.
    static constexpr double kRunDelay = 0.5;

    /// The character's animator, taken from its own object at start.
    engine::Handle<engine::Animator> _charactor;

    /// Starts the run: "Run" true, the agent enabled, `Nav_Move` enabled.
    void Running();

    void on_start() override;
    void on_frame() override;
    /// A run scheduled before the component was switched off (a hit freezes the civilian)
    /// does not start.
    void on_disable() override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    MissingReferences missing_;
};

}  // namespace game
