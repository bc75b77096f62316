#pragma once
#include "engine/core/core.hpp"

namespace engine {

/// The drawing surface the game is shown on.
struct ScreenSettings {
    int width = 1280;     ///< pixels
    int height = 720;     ///< pixels
    float dpi = 160.0f;   ///< dots per inch, for touch-zone sizes
};

/// The size of the screen of one world, in pixels. Screen points count from the bottom-left
/// corner with y up; overlay rectangles count from the top-left corner with y down.
class Screen : public Subsystem {
public:
    /// Sides outside 1..`kMaxSide` are refused.
    static constexpr int kMaxSide = 16384;

    explicit Screen(ScreenSettings settings = {});

    int width() const { return settings_.width; }
    int height() const { return settings_.height; }
    float dpi() const { return settings_.dpi; }
    Vec2 size() const { return {float(settings_.width), float(settings_.height)}; }
    /// Width over height.
    float aspect() const { return float(settings_.width) / float(settings_.height); }
    /// Resizes (a window resize, a device rotation); refused with a diagnostic line when a side
    /// is outside 1..`kMaxSide`.
    void set_size(int width, int height);

private:
    ScreenSettings settings_;
};

/// The world's screen; added with default settings the first time it is asked for.
Screen& screen(World& world);
/// The world's screen for reading, or default settings while it has none. Never adds one, so it
/// is safe inside a frame phase (taps are routed while the world walks its subsystems).
const Screen& screen_settings(const World& world);

}  // namespace engine
