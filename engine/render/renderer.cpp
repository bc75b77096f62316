/*
 * Holds the material slots shared by renderers and the cache that turns a mesh name into a mesh.
 * Each slot pairs a material with its name, kept in step by `ref_of`. Cache lookups go through
 * `resolve`, which works only when the name changes, while `hold` puts a ready mesh under a name.
 */
#include "engine/render/renderer.hpp"

#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

#include <algorithm>

namespace engine {

namespace {
MaterialRef ref_of(std::shared_ptr<Material> m) {
    MaterialRef r;
    // Read before the move below empties `m`; a null material leaves the name unset.
    if (m) r.name = m->name();
    r.asset = std::move(m);
    return r;
}
}  // namespace

bool only_draws(const Component& component) {
    return dynamic_cast<const MeshRenderer*>(&component) || dynamic_cast<const SkinnedMeshRenderer*>(&component);
}

// Recurses through the whole subtree and stops at the first component that does more than draw; an
// object with no components or children passes.
bool only_drawing_below(const SceneObject& object) {
    const auto& components = object.components();
    if (!std::all_of(components.begin(), components.end(), [](const auto& c) { return only_draws(*c); }))
        return false;
    const auto& children = object.children();
    return std::all_of(children.begin(), children.end(),
                       [](const SceneObject* child) { return only_drawing_below(*child); });
}

std::shared_ptr<Material> Renderer::material() const { return material(0); }

std::shared_ptr<Material> Renderer::material(std::size_t index) const {
    return index < materials_.size() ? materials_[index].asset : nullptr;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() const {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(materials_.size());
    for (const MaterialRef& m : materials_) out.push_back(m.asset);
    return out;
}

void Renderer::set_material(std::shared_ptr<Material> material) {
    // Slot 0 is created on demand, unlike in the indexed overload, which refuses a slot that
    // doesn't exist.
    if (materials_.empty()) materials_.push_back(ref_of(std::move(material)));
    else materials_.front() = ref_of(std::move(material));
}

void Renderer::set_materials(std::vector<std::shared_ptr<Material>> materials) {
    materials_.clear();
    for (auto& m : materials) materials_.push_back(ref_of(std::move(m)));
}

void Renderer::set_material(std::size_t index, std::shared_ptr<Material> material) {
    if (index >= materials_.size()) {
        log::warn(log::str("renderer on \"", object().name(), "\": material slot ", index,
                           " refused; it has ", materials_.size()));
        return;
    }
    materials_[index] = ref_of(std::move(material));
}

void MeshCache::resolve(const std::string& name) const {
    // A name that is no primitive is remembered too, with a null mesh, so it isn't looked up again
    // on each call.
    if (resolved_ && name == name_) return;
    resolved_ = true;
    name_ = name;
    primitive_ = primitive_from_name(name);
    mesh_ = primitive_ ? primitive_mesh(*primitive_) : nullptr;
}

const std::shared_ptr<const Mesh>& MeshCache::get(const std::string& name) const {
    resolve(name);
    return mesh_;
}

const std::shared_ptr<const Mesh>& MeshCache::get(const std::string& name, int level) const {
    resolve(name);
    // `level` matters only for primitives; `mesh_` itself holds their finest level.
    return primitive_ ? primitive_mesh(*primitive_, level) : mesh_;
}

std::optional<Primitive> MeshCache::primitive(const std::string& name) const {
    resolve(name);
    return primitive_;
}

void MeshCache::hold(const std::string& name, std::shared_ptr<const Mesh> mesh) {
    resolved_ = true;
    // Recording the name makes `resolve` return early and keep this mesh; a lookup under another
    // name drops it.
    name_ = name;
    // Even under a primitive's name, the held mesh is then returned at every level.
    primitive_.reset();
    mesh_ = std::move(mesh);
}

void Renderer::declare(Declaration<Renderer>& type) { type.field("materials", &Renderer::materials_); }

}  // namespace engine
