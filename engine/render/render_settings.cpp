#include "engine/render/render_settings.hpp"

#include <cmath>

namespace engine {

void RenderSettings::set_fog_density(float density) {
    fog_density_ = std::isfinite(density) && density > 0 ? density : 0.0f;
}

void RenderSettings::set_fog_range(float start, float end) {
    if (!(start >= 0) || !(end > start) || !std::isfinite(end)) {
        log::warn(log::str("fog range ", start, " .. ", end, " refused"));
        return;
    }
    fog_start_ = start;
    fog_end_ = end;
}

RenderSettings& render_settings(World& world) {
    if (auto* s = world.subsystem<RenderSettings>()) return *s;
    return world.add_subsystem<RenderSettings>();
}

}  // namespace engine
