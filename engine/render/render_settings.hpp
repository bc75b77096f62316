#pragma once
#include "engine/core/core.hpp"
#include "engine/render/material.hpp"

#include <memory>

namespace engine {

enum class FogMode { linear, exponential, exponential_squared };

/// The look of the whole scene: fog, ambient light and sky. One per world. A scene change puts
/// every setting back to its default once the old scene is gone, before the new one is built, so
/// one scene's look never shows in the next; a scene sets its own with a `SceneLook`, and
/// components may change them from then on.
class RenderSettings : public Subsystem {
public:
    bool fog() const { return fog_; }
    void set_fog(bool on) { fog_ = on; }
    /// The colour set for the fog; see `drawn_fog_color` for the one it is drawn in.
    Color fog_color() const { return fog_color_; }
    void set_fog_color(Color color) { fog_color_ = color; }
    /// When on, the fog is drawn in the sky's horizon colour (see `sky_horizon`) while there is a
    /// sky, so far ground fades into the sky behind it whichever sky a scene picks.
    bool fog_color_from_sky() const { return fog_color_from_sky_; }
    void set_fog_color_from_sky(bool on) { fog_color_from_sky_ = on; }
    /// The colour the fog is drawn in: the sky's horizon when it follows the sky and there is
    /// one, else `fog_color`.
    Color drawn_fog_color() const;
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
    /// How much of a surface `distance` metres from the camera is fog, 0 (none, and always while
    /// the fog is off) to 1 (the fog's colour alone); what the drawing mixes in.
    float fog_amount(float distance) const;

    Color ambient_light() const { return ambient_; }
    void set_ambient_light(Color color) { ambient_ = color; }

    /// The sky material drawn by cameras that clear to the sky; null draws the camera's
    /// background colour.
    const std::shared_ptr<Material>& sky() const { return sky_; }
    void set_sky(std::shared_ptr<Material> sky) { sky_ = std::move(sky); }
    /// The colour the sky is drawn in at the horizon: the fog's while the fog is on (surfaces
    /// far off fade into it), else the sky material's colour paled by the haze.
    Color horizon_color() const;

    /// Back to the defaults (no fog, no sky).
    void reset() { *this = RenderSettings(); }
    void scene_cleared(World&) override { reset(); }

private:
    bool fog_ = false;
    Color fog_color_{0.62f, 0.66f, 0.7f, 1.0f};
    bool fog_color_from_sky_ = false;
    FogMode fog_mode_ = FogMode::exponential_squared;
    float fog_density_ = 0.02f;
    float fog_start_ = 0.0f;
    float fog_end_ = 300.0f;
    Color ambient_{0.2f, 0.2f, 0.2f, 1.0f};
    std::shared_ptr<Material> sky_;
};

/// The colour a sky of colour `zenith` has at the horizon without fog: paler, as haze makes it.
Color sky_horizon(Color zenith);


}  // namespace engine
