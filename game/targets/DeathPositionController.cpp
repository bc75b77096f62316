/*
 * When a dead-body copy starts, turns on the scene's broken-glass mesh and effect, then hangs the
 * copy on a fixed anchor; a missing scene object only logs a warning.
 */
#include "game/targets/DeathPositionController.hpp"

#include "engine/render/render.hpp"

namespace game {

void DeathPositionController::on_start() {
    Glass_break = scene().find("GlassBreak");
    Parent_obj = scene().find("DeadManParent");
    if (engine::SceneObject* glass = Glass_break.get()) {
        if (auto* mesh = glass->get<engine::MeshRenderer>()) mesh->set_enabled(true);
        if (engine::SceneObject* effect = glass->child(0)) effect->set_active(true);
    } else {
        engine::log::warn("DeathPositionController: the scene has no \"GlassBreak\"");
    }
    engine::SceneObject* anchor = Parent_obj.get();
    if (!anchor) {
        engine::log::warn("DeathPositionController: the scene has no \"DeadManParent\"");
        // Leaves the body where it was placed.
        return;
    }
    // The corpse always lies at the anchor, wherever the person died.
    object().set_parent(anchor);
    // Local values count from the parent, so they are reset after the move: with zero offset and
    // no rotation the body takes the anchor's own pose.
    transform().set_local_scale({1, 1, 1});
    transform().set_local_position({0, 0, 0});
    transform().set_local_rotation(engine::kIdentity);
}

void DeathPositionController::declare(engine::Declaration<DeathPositionController>& type) {
    type.field("Glass_break", &DeathPositionController::Glass_break)
        .field("Parent_obj", &DeathPositionController::Parent_obj);
}

}  // namespace game
