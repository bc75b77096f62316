#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/render/render_settings.hpp"

#include <string>
#include <vector>

namespace engine {

/// A value of a `SceneLook` that cannot be used, by field name.
struct LookProblem {
    std::string field;
    std::string message;
    /// "fog_density: must be 0 or more per metre, found -0.5"
    std::string text() const { return field + ": " + message; }
};

/// The look a scene file gives its scene: fog and ambient light. When enabled, it writes its
/// fields into the world's `RenderSettings` (a scene change has put those back to their defaults
/// before the scene is built, so a scene without one draws with the defaults). The sky is not
/// here: the game's own components choose it. Fields not written keep the defaults of
/// `RenderSettings`; with several looks, the last one enabled is what shows.
class SceneLook final : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<SceneLook>& type);

    bool fog = defaults().fog();
    Color fog_color = defaults().fog_color();
    /// Draw the fog in the sky's horizon colour while there is a sky (`fog_color` without one).
    bool fog_color_from_sky = defaults().fog_color_from_sky();
    FogMode fog_mode = defaults().fog_mode();
    float fog_density = defaults().fog_density();  ///< per metre, the exponential modes
    float fog_start = defaults().fog_start();      ///< metres, the linear mode
    float fog_end = defaults().fog_end();          ///< metres, the linear mode
    Color ambient_light = defaults().ambient_light();

    /// Values that cannot be used: not numbers, colours outside 0 to 1, an unknown fog mode, a
    /// negative density, a linear range not 0 <= start < end. Empty when every field is usable.
    std::vector<LookProblem> problems() const;
    /// Writes the fields into `settings`, but for those with problems (one error line each),
    /// which keep the value `settings` has. The sky is left as it is.
    void apply(RenderSettings& settings) const;

protected:
    void on_enable() override;

private:
    static const RenderSettings& defaults();
};

}  // namespace engine
