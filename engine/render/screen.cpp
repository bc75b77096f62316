/*
 * Holds a screen's size, density and safe margins, and keeps the old values when new ones are out
 * of range. The constructor uses the same setters, so a bad starting size falls back to the
 * defaults of ScreenSettings.
 */
#include "engine/render/screen.hpp"

namespace engine {

namespace {
// Refusing 0 keeps aspect() from dividing by zero.
bool valid_side(int side) { return side >= 1 && side <= Screen::kMaxSide; }
bool valid_margin(int margin) { return margin >= 0 && margin <= Screen::kMaxSide; }
}  // namespace

Screen::Screen(ScreenSettings settings) {
    set_size(settings.width, settings.height);
    // A value out of range, or NaN, leaves the default 160 with no log line.
    if (settings.dpi > 0 && settings.dpi < 10000) settings_.dpi = settings.dpi;
    set_safe_insets(settings.safe_insets);
}

void Screen::set_safe_insets(ScreenInsets insets) {
    // All four are tested before any is stored, so margins never change in part.
    if (!valid_margin(insets.left) || !valid_margin(insets.right) || !valid_margin(insets.top) ||
        !valid_margin(insets.bottom)) {
        log::warn(log::str("safe-area margins ", insets.left, ", ", insets.top, ", ", insets.right, ", ",
                           insets.bottom, " refused; each is 0 to ", kMaxSide, " pixels"));
        return;
    }
    settings_.safe_insets = insets;
}

void Screen::set_size(int width, int height) {
    if (!valid_side(width) || !valid_side(height)) {
        log::warn(log::str("screen size ", width, " x ", height, " refused; it stays ",
                           settings_.width, " x ", settings_.height));
        return;
    }
    settings_.width = width;
    settings_.height = height;
}

const Screen& screen_settings(const World& world) {
    static const Screen defaults;
    const Screen* s = world.find_service<Screen>();
    return s ? *s : defaults;
}

}  // namespace engine
