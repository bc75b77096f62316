#pragma once
#include "engine/core/core.hpp"

#include <array>
#include <string_view>

namespace engine {

/// What one graphics quality level draws, from a light one for weak devices to the full look.
struct QualityLevel {
    std::string_view name;
    /// Lights that shine on a surface (the sun first).
    int max_lights = 8;
    /// Distance fog, as the scene's look sets it.
    bool fog = true;
    /// Particles and trails (muzzle smoke, dust, the bullet's trail).
    bool particles = true;
    /// The cameras' screen effects (colour filter, blur-focus).
    bool screen_effects = true;
};

/// The graphics quality level of the program: chosen by the player (the settings panel's
/// slider), kept across scene loads until the program ends, read by the drawing every frame.
/// Whoever makes the world adds it (a world without one draws the full look).
class GraphicsQuality : public Subsystem {
public:
    static constexpr std::array<QualityLevel, 3> kLevels{{
        {.name = "Fast", .max_lights = 1, .fog = false, .particles = false, .screen_effects = false},
        {.name = "Simple", .max_lights = 2, .fog = true, .particles = true, .screen_effects = false},
        {.name = "Beautiful", .max_lights = 8, .fog = true, .particles = true, .screen_effects = true},
    }};
    static constexpr int kLevelCount = static_cast<int>(kLevels.size());

    int level() const { return level_; }
    /// Takes effect from the next frame drawn. A level outside 0 to `kLevelCount` - 1 is held
    /// to the nearest one, with a diagnostic line.
    void set_level(int level);
    const QualityLevel& current() const { return kLevels[static_cast<std::size_t>(level_)]; }

private:
    int level_ = kLevelCount - 1;
};

/// The quality the drawing of `world` uses: the world's service, else the full look.
const QualityLevel& quality_of(const World& world);

}  // namespace engine
