#pragma once
#include "engine/core/core.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Base of everything that draws a surface: its materials, one per sub-mesh. Enabled on an
/// active object means visible. Materials are shared: swapping in another one (a thermal skin)
/// changes this renderer alone; editing a material changes every renderer that holds it.
class Renderer : public Component {
public:
    /// The first material, or null when there is none.
    std::shared_ptr<Material> material() const;
    /// Makes `material` the first material (adding a slot when there is none).
    void set_material(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
    void set_materials(std::vector<std::shared_ptr<Material>> materials);
    /// Replaces the material in slot `index`; an index outside the slots is refused with a
    /// diagnostic line.
    void set_material(std::size_t index, std::shared_ptr<Material> material);
    /// Visible: enabled on an active object.
    bool visible() const { return is_active_and_enabled(); }

    bool cast_shadows = true;

private:
    friend void register_render_types();
    std::vector<std::shared_ptr<Material>> materials_;
};

/// Which mesh a renderer draws: a primitive by name, or a mesh asset by name that the asset
/// loader resolves (null until then).
struct MeshSlot {
    std::string name;
    std::shared_ptr<const Mesh> mesh;

    void set(Primitive primitive) {
        name = std::string(primitive_name(primitive));
        mesh = primitive_mesh(primitive);
    }
    /// A primitive name sets its mesh at once; any other name waits for the asset loader.
    void set(std::string mesh_name) {
        if (auto p = primitive_from_name(mesh_name)) return set(*p);
        name = std::move(mesh_name);
        mesh.reset();
    }
    void set(std::shared_ptr<const Mesh> m) {
        name = m ? m->name : std::string();
        mesh = std::move(m);
    }
};

}  // namespace engine
