/*
 * Declares the mesh name and shadow switch as fields atop what `Renderer` declares.
 */
#include "engine/render/mesh_renderer.hpp"

namespace engine {

void MeshRenderer::declare(Declaration<MeshRenderer>& type) {
    type.inherit<Renderer>()
        .field("cast_shadows", &Renderer::cast_shadows)
        .field("mesh", &MeshRenderer::mesh_name_);
}

}  // namespace engine
