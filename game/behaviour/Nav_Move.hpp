#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "game/behaviour/missing_reference.hpp"

namespace game {

/// The run-to-the-goal step of a fleeing character: the first time it becomes enabled, the
/// character's navigation agent is sent to where `goal` is at that moment. It does not follow
/// a goal that moves later. Scenes place it disabled; enabling it is part of starting a run.
class Nav_Move : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Nav_Move>& type);

    /// Where the character runs to.
    engine::Handle<engine::SceneObject> goal;

    void on_enable() override;

private:
    bool sent_ = false;
    MissingReferences missing_;
};

}  // namespace game
