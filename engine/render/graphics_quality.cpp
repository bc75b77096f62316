/*
 * Holds the chosen level within the table of levels and finds the one a world draws with, falling
 * back to the last.
 */
#include "engine/render/graphics_quality.hpp"

#include <algorithm>

namespace engine {

void GraphicsQuality::set_level(int level) {
    const int held = std::clamp(level, 0, kLevelCount - 1);
    if (held != level)
        log::warn(log::str("graphics quality ", level, " does not exist (0 to ", kLevelCount - 1, "); ",
                           held, " is used"));
    // current() indexes the table with this directly, so it must stay in range.
    level_ = held;
}

const QualityLevel& quality_of(const World& world) {
    if (const auto* quality = world.find_service<GraphicsQuality>()) return quality->current();
    return GraphicsQuality::kLevels.back();
}

}  // namespace engine
