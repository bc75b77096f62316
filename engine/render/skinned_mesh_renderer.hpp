#pragma once
#include "engine/data/declare.hpp"
#include "engine/render/renderer.hpp"

#include <vector>

namespace engine {

/// Draws a mesh deformed by a skeleton of bone objects (a character's skin).
class SkinnedMeshRenderer : public Renderer {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<SkinnedMeshRenderer>& type);

    const std::shared_ptr<const Mesh>& mesh() const { return cache_.get(mesh_name_); }
    /// The primitive or asset name of the mesh.
    const std::string& mesh_name() const { return mesh_name_; }
    void set_mesh(Primitive primitive) { mesh_name_ = std::string(primitive_name(primitive)); }
    void set_mesh(std::shared_ptr<const Mesh> mesh) {
        mesh_name_ = mesh ? mesh->name : std::string();
        cache_.hold(mesh_name_, std::move(mesh));
    }
    /// A primitive name ("Cube", "Quad", ...) gives its mesh; another name leaves the mesh null
    /// until the asset loader resolves it.
    void set_mesh_name(std::string name) { mesh_name_ = std::move(name); }

    /// The bones the skin follows, in the mesh's bone order.
    std::vector<Handle<SceneObject>> bones;
    Handle<SceneObject> root_bone;
    /// Keep deforming while no camera sees it.
    bool animate_offscreen = false;

private:
    std::string mesh_name_;
    MeshCache cache_;
};

}  // namespace engine
