#pragma once
#include "engine/core/core.hpp"

namespace game {

/// On a dead-body template: its copy moves to the scene's fixed corpse anchor
/// ("DeadManParent") and shows the broken-glass effect ("GlassBreak").
class DeathPositionController : public engine::Component {
public:
    /// The scene object "GlassBreak", found when the component starts.
    engine::Handle<engine::SceneObject> Glass_break;
    /// The scene object "DeadManParent", found when the component starts.
    engine::Handle<engine::SceneObject> Parent_obj;

    void on_start() override;
};

}  // namespace game
