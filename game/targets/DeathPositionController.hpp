#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// On a dead-body template: its copy moves to the scene's fixed corpse anchor
/// ("DeadManParent") and shows the broken-glass effect ("GlassBreak").
class DeathPositionController : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<DeathPositionController>& type);

    /// The scene object "GlassBreak", found when the component starts.
    engine::Handle<engine::SceneObject> Glass_break;
    /// The scene object "DeadManParent", found when the component starts.
    engine::Handle<engine::SceneObject> Parent_obj;

    void on_start() override;
};

}  // namespace game
