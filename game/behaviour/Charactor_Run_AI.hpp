#pragma once
#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "game/behaviour/missing_reference.hpp"

namespace game {

/// A fleeing target: it starts running to its goal as soon as a body tagged "Player" enters its
/// trigger volume, and when its contact with a collider tagged "Fail" ends it has got away: the
/// HUD fails the level with `kEscapeText`. An escape after the level has ended changes nothing.
class Charactor_Run_AI : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Charactor_Run_AI>& type);

    /// The character's animator, taken from its own object at start.
    engine::Handle<engine::Animator> _charactor;

    /// Sets the animator's "Walk" true (bound in scenes).
    void Walking();

    void on_start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

private:
    void got_away();

    MissingReferences missing_;
};

/// The failure text of an escaped target.
inline constexpr const char* kEscapeText = "Target Got away\u2026";

}  // namespace game
