#include "engine/render/skinned_mesh_renderer.hpp"

namespace engine {

void SkinnedMeshRenderer::declare(Declaration<SkinnedMeshRenderer>& type) {
    type.inherit<Renderer>()
        .field("cast_shadows", &Renderer::cast_shadows)
        .field("mesh", &SkinnedMeshRenderer::mesh_name_)
        .field("bones", &SkinnedMeshRenderer::bones)
        .field("root_bone", &SkinnedMeshRenderer::root_bone)
        .field("animate_offscreen", &SkinnedMeshRenderer::animate_offscreen);
}

}  // namespace engine
