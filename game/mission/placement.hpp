#pragma once
#include "engine/core/core.hpp"

#include <vector>

namespace game {

/// Gives `target` the world position and then the world rotation of `marker`.
inline void copy_pose(engine::SceneObject& target, const engine::SceneObject& marker) {
    target.transform().set_position(marker.transform().position());
    target.transform().set_rotation(marker.transform().rotation());
}

/// The children of `root` in child order (empty without a root).
inline std::vector<engine::Handle<engine::SceneObject>> children_of(
    const engine::SceneObject* root) {
    std::vector<engine::Handle<engine::SceneObject>> out;
    if (!root) return out;
    out.reserve(root->child_count());
    for (engine::SceneObject* c : root->children()) out.emplace_back(c);
    return out;
}

}  // namespace game
