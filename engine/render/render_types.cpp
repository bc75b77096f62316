#include "engine/data/data.hpp"
#include "engine/render/render.hpp"

namespace engine {

void register_render_types() {
    // A name no file declared makes a plain material of that name, so renderers naming the same
    // material share it and swaps by name work.
    AssetResolvers::current().set<Material>(
        AssetKind::material, [](std::string_view name) { return material_library().get_or_create(name); });

    register_record<SkinPart>("SkinPart");
    register_type<Camera>("Camera");
    register_type<Light>("Light");
    register_type<MeshRenderer>("MeshRenderer");
    register_type<HeightFieldRenderer>("HeightFieldRenderer");
    register_type<SceneLook>("SceneLook");
    register_type<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    register_type<SpriteRenderer>("SpriteRenderer");
    register_type<ParticleSystem>("ParticleSystem");
    register_type<TrailRenderer>("TrailRenderer");
}

}  // namespace engine
