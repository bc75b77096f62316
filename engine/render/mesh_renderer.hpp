#pragma once
#include "engine/render/renderer.hpp"

namespace engine {

/// Draws a static mesh with its materials at its object's world pose.
class MeshRenderer : public Renderer {
public:
    const std::shared_ptr<const Mesh>& mesh() const { return mesh_.mesh; }
    /// The primitive or asset name of the mesh.
    const std::string& mesh_name() const { return mesh_.name; }
    void set_mesh(Primitive primitive) { mesh_.set(primitive); }
    void set_mesh(std::shared_ptr<const Mesh> mesh) { mesh_.set(std::move(mesh)); }
    /// A primitive name ("Cube", "Quad", ...) sets the mesh at once; another name leaves the
    /// mesh null until the asset loader resolves it.
    void set_mesh_name(std::string name) { mesh_.set(std::move(name)); }

private:
    friend void register_render_types();
    MeshSlot mesh_;
};

}  // namespace engine
