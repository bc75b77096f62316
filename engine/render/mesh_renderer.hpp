#pragma once
#include "engine/data/declare.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

/// Draws a static mesh with its materials at its object's world pose.
class MeshRenderer : public Renderer {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<MeshRenderer>& type);

    const std::shared_ptr<const Mesh>& mesh() const { return cache_.get(mesh_name_); }
    /// Its mesh at a level of detail: a primitive's coarser levels; any other mesh has its one.
    const std::shared_ptr<const Mesh>& mesh(int level) const { return cache_.get(mesh_name_, level); }
    /// The primitive its mesh is, if it is one.
    std::optional<Primitive> primitive() const { return cache_.primitive(mesh_name_); }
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

private:
    std::string mesh_name_;
    MeshCache cache_;
};

}  // namespace engine
