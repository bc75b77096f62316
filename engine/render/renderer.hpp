#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A material as a renderer holds it: by name (as scene files give it) and resolved.
using MaterialRef = AssetRef<Material, AssetKind::material>;

/// Base of everything that draws a surface: its materials, one per sub-mesh. Enabled on an
/// active object means visible. Materials are shared: swapping in another one (a thermal skin)
/// changes this renderer alone; editing a material changes every renderer that holds it.
class Renderer : public Component {
public:
    /// The field every renderer type takes first (see engine/data/declare.hpp).
    static void declare(Declaration<Renderer>& type);

    /// The first material, or null when there is none.
    std::shared_ptr<Material> material() const;
    /// Makes `material` the first material (adding a slot when there is none).
    void set_material(std::shared_ptr<Material> material);
    std::size_t material_count() const { return materials_.size(); }
    /// The material in slot `index`; null outside the slots.
    std::shared_ptr<Material> material(std::size_t index) const;
    std::vector<std::shared_ptr<Material>> materials() const;
    void set_materials(std::vector<std::shared_ptr<Material>> materials);
    /// Replaces the material in slot `index`; an index outside the slots is refused with a
    /// diagnostic line.
    void set_material(std::size_t index, std::shared_ptr<Material> material);
    /// Visible: enabled on an active object.
    bool visible() const { return is_active_and_enabled(); }

    bool cast_shadows = true;

private:
    std::vector<MaterialRef> materials_;
};

/// True for a mesh or a skin renderer: a part of a figure's look, which nothing but drawing reads.
bool only_draws(const Component& component);
/// True when `object` and everything below it hold no component but mesh and skin renderers
/// (or none): moving it changes what is drawn and nothing else.
bool only_drawing_below(const SceneObject& object);

/// The mesh of a renderer's mesh name: a primitive ("Cube", "Quad", ...) or a mesh set from code
/// under its name. Other names give null until mesh assets exist to resolve them. The name is
/// the designer-set field; the cache follows it when a scene file changes it.
class MeshCache {
public:
    const std::shared_ptr<const Mesh>& get(const std::string& name) const;
    /// The mesh at a level of detail: a primitive's level (see `primitive_mesh`); any other mesh
    /// has its one level.
    const std::shared_ptr<const Mesh>& get(const std::string& name, int level) const;
    /// The primitive `name` gives, if it gives one (not for a mesh held under a primitive's name).
    std::optional<Primitive> primitive(const std::string& name) const;
    /// Remembers a mesh made in code under `name`.
    void hold(const std::string& name, std::shared_ptr<const Mesh> mesh);

private:
    void resolve(const std::string& name) const;

    mutable bool resolved_ = false;
    mutable std::string name_;
    mutable std::optional<Primitive> primitive_;
    mutable std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine
