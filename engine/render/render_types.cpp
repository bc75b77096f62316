#include "engine/data/data.hpp"
#include "engine/render/render.hpp"

#include <mutex>

namespace engine {

void register_render_types() {
    AssetResolvers::instance().set<Material>(AssetKind::material, [](std::string_view name) {
        // Until material files exist, a name makes a plain material of that name, so that
        // renderers naming the same material share it and swaps by name work.
        return material_library().get_or_create(name);
    });

    declare_type<Camera>("Camera")
        .field("field_of_view", &Camera::field_of_view_)
        .field("depth", &Camera::depth_)
        .field("near_clip", &Camera::near_)
        .field("far_clip", &Camera::far_)
        .field("clear_mode", &Camera::clear_mode_)
        .field("background", &Camera::background_)
        .field("layer_mask", &Camera::layer_mask_);

    declare_type<Light>("Light")
        .field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("cone_angle", &Light::cone_angle)
        .field("shadows", &Light::shadows);

    declare_type<MeshRenderer>("MeshRenderer")
        .field("materials", &Renderer::materials_)
        .field("cast_shadows", &Renderer::cast_shadows)
        .field("mesh", &MeshRenderer::mesh_name_);

    declare_type<HeightFieldRenderer>("HeightFieldRenderer")
        .field("materials", &Renderer::materials_)
        .field("cast_shadows", &Renderer::cast_shadows)
        .field("columns", &HeightFieldRenderer::columns_)
        .field("rows", &HeightFieldRenderer::rows_)
        .field("heights", &HeightFieldRenderer::heights_)
        .field("size", &HeightFieldRenderer::size_);
    static std::once_flag checked;
    std::call_once(checked, [] {
        add_component_check<HeightFieldRenderer>([](const HeightFieldRenderer& r, CheckReport& report) {
            if (const std::string fault = height_field_fault(r.columns(), r.rows(), r.heights(), r.size());
                !fault.empty())
                report.error("heights", "the grid draws nothing: " + fault);
        });
        add_component_check<SceneLook>([](const SceneLook& look, CheckReport& report) {
            for (const LookProblem& p : look.problems()) report.error(p.field, p.message);
        });
    });

    declare_type<SceneLook>("SceneLook")
        .field("fog", &SceneLook::fog)
        .field("fog_color", &SceneLook::fog_color)
        .field("fog_color_from_sky", &SceneLook::fog_color_from_sky)
        .field("fog_mode", &SceneLook::fog_mode)
        .field("fog_density", &SceneLook::fog_density)
        .field("fog_start", &SceneLook::fog_start)
        .field("fog_end", &SceneLook::fog_end)
        .field("ambient_light", &SceneLook::ambient_light);

    declare_type<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .field("materials", &Renderer::materials_)
        .field("cast_shadows", &Renderer::cast_shadows)
        .field("mesh", &SkinnedMeshRenderer::mesh_name_)
        .field("bones", &SkinnedMeshRenderer::bones)
        .field("root_bone", &SkinnedMeshRenderer::root_bone)
        .field("animate_offscreen", &SkinnedMeshRenderer::animate_offscreen);

    declare_type<SpriteRenderer>("SpriteRenderer")
        .field("materials", &Renderer::materials_)
        .field("sprite", &SpriteRenderer::sprite_)
        .field("color", &SpriteRenderer::color)
        .field("flip_x", &SpriteRenderer::flip_x)
        .field("flip_y", &SpriteRenderer::flip_y);

    declare_type<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("particle_lifetime", &ParticleSystem::particle_lifetime)
        .field("play_on_enable", &ParticleSystem::play_on_enable)
        .op("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::play))
        .op("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::stop))
        .op("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::clear));

    declare_type<TrailRenderer>("TrailRenderer")
        .field("materials", &Renderer::materials_)
        .field("lifetime", &TrailRenderer::lifetime)
        .field("emitting", &TrailRenderer::emitting)
        .field("head_width", &TrailRenderer::head_width)
        .field("tail_width", &TrailRenderer::tail_width)
        .field("point_spacing", &TrailRenderer::point_spacing)
        .field("head_color", &TrailRenderer::head_color)
        .field("tail_color", &TrailRenderer::tail_color)
        .op("Clear", &TrailRenderer::clear);
}

}  // namespace engine
