#pragma once
#include "engine/render/renderer.hpp"

#include <vector>

namespace engine {

/// Draws a mesh deformed by a skeleton of bone objects (a character's skin).
class SkinnedMeshRenderer : public Renderer {
public:
    const std::shared_ptr<const Mesh>& mesh() const { return mesh_.mesh; }
    const std::string& mesh_name() const { return mesh_.name; }
    void set_mesh(Primitive primitive) { mesh_.set(primitive); }
    void set_mesh(std::shared_ptr<const Mesh> mesh) { mesh_.set(std::move(mesh)); }
    void set_mesh_name(std::string name) { mesh_.set(std::move(name)); }

    /// The bones the skin follows, in the mesh's bone order.
    std::vector<Handle<SceneObject>> bones;
    Handle<SceneObject> root_bone;
    /// Keep deforming while no camera sees it.
    bool update_when_offscreen = false;

private:
    friend void register_render_types();
    MeshSlot mesh_;
};

}  // namespace engine
