#pragma once
#include "engine/core/core.hpp"

namespace engine {

/// Margins along the screen's edges that a notch, a camera hole or rounded corners take, in
/// pixels. Controls laid out in the safe area keep clear of them.
struct ScreenInsets {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    friend bool operator==(const ScreenInsets&, const ScreenInsets&) = default;
};

/// The drawing surface the game is shown on.
struct ScreenSettings {
    int width = 1280;     ///< pixels
    int height = 720;     ///< pixels
    float dpi = 160.0f;   ///< dots per inch, for touch-zone sizes
    ScreenInsets safe_insets{};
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

    /// The margins of the safe area as set. Margins that together are wider or higher than the
    /// screen are read as shrunk in proportion (see `Canvas::safe_rect`).
    const ScreenInsets& safe_insets() const { return settings_.safe_insets; }
    /// Sets the margins (a device's notch, or a test's); refused with a diagnostic line when one
    /// is negative or over `kMaxSide`. They stay set across resizes.
    void set_safe_insets(ScreenInsets insets);

private:
    ScreenSettings settings_;
};

/// The world's screen for reading, or default settings while it has none.
const Screen& screen_settings(const World& world);

}  // namespace engine
