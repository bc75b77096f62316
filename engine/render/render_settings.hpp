#pragma once
#include "engine/core/core.hpp"
#include "engine/render/material.hpp"

#include <memory>

namespace engine {

enum class FogMode { linear, exponential, exponential_squared };

/// The look of the whole scene: fog, ambient light and sky. One per world; it outlives a scene
/// change (a scene that wants other settings sets them when it loads).
class RenderSettings : public Subsystem {
public:
    bool fog() const { return fog_; }
    void set_fog(bool on) { fog_ = on; }
    Color fog_color() const { return fog_color_; }
    void set_fog_color(Color color) { fog_color_ = color; }
    FogMode fog_mode() const { return fog_mode_; }
    void set_fog_mode(FogMode mode) { fog_mode_ = mode; }
    /// Density of the exponential modes, per metre; negative or non-finite values read as 0.
    float fog_density() const { return fog_density_; }
    void set_fog_density(float density);
    /// Distances of the linear mode, in metres.
    float fog_start() const { return fog_start_; }
    float fog_end() const { return fog_end_; }
    /// Refused with a diagnostic line unless 0 <= start < end.
    void set_fog_range(float start, float end);

    Color ambient_light() const { return ambient_; }
    void set_ambient_light(Color color) { ambient_ = color; }

    /// The sky material drawn by cameras that clear to the sky; null draws the camera's
    /// background colour.
    const std::shared_ptr<Material>& sky() const { return sky_; }
    void set_sky(std::shared_ptr<Material> sky) { sky_ = std::move(sky); }

    /// Back to the defaults (no fog, no sky).
    void reset() { *this = RenderSettings(); }

private:
    bool fog_ = false;
    Color fog_color_{0.62f, 0.66f, 0.7f, 1.0f};
    FogMode fog_mode_ = FogMode::exponential_squared;
    float fog_density_ = 0.02f;
    float fog_start_ = 0.0f;
    float fog_end_ = 300.0f;
    Color ambient_{0.2f, 0.2f, 0.2f, 1.0f};
    std::shared_ptr<Material> sky_;
};

/// The world's render settings; added the first time they are asked for.
RenderSettings& render_settings(World& world);

}  // namespace engine
