#include "engine/data/data.hpp"
#include "engine/render/render.hpp"

#include <mutex>

namespace engine {

void register_render_types() {
    AssetResolvers::current().set<Material>(AssetKind::material, [](std::string_view name) {
        // Until material files exist, a name makes a plain material of that name, so that
        // renderers naming the same material share it and swaps by name work.
        return material_library().get_or_create(name);
    });

    register_type<Camera>("Camera");
    register_type<Light>("Light");
    register_type<MeshRenderer>("MeshRenderer");
    register_type<HeightFieldRenderer>("HeightFieldRenderer");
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

    register_type<SceneLook>("SceneLook");
    register_type<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    register_type<SpriteRenderer>("SpriteRenderer");
    register_type<ParticleSystem>("ParticleSystem");
    register_type<TrailRenderer>("TrailRenderer");
}

}  // namespace engine
