/*
 * Slides a mount sideways to suit the screen's aspect ratio. Creation stores the local position as
 * home, and each late frame works out the wanted place from that home, so shifts do not add up
 * over time.
 */
#include "game/weapon/RifleViewPlacement.hpp"

#include "engine/render/render.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Past these shapes (a square screen, a 32:9 one) the mount moves no farther.
constexpr float kNarrowestAspect = 1.0f;
constexpr float kWidestAspect = 32.0f / 9.0f;
}  // namespace

engine::Vec3 RifleViewPlacement::placement(float aspect) const {
    // std::clamp would let a NaN through and into the position, so it is replaced first.
    if (!std::isfinite(aspect)) aspect = referenceAspect;
    const float shape = std::clamp(aspect, kNarrowestAspect, kWidestAspect);
    // With the default fields, an aspect of 2.0 gives 0.16 * (2.0 - 1.778), about 0.036 m to the
    // right; 4:3 gives about 0.071 m to the left.
    return home_ + engine::Vec3{shiftPerAspect * (shape - referenceAspect), 0.0f, 0.0f};
}

void RifleViewPlacement::on_create() { home_ = transform().local_position(); }

void RifleViewPlacement::on_late_frame() {
    const auto* screen = world().find_service<engine::Screen>();
    if (!screen || screen->height() <= 0) return;
    const engine::Vec3 wanted = placement(screen->aspect());
    if (transform().local_position() != wanted) transform().set_local_position(wanted);
}

void RifleViewPlacement::declare(engine::Declaration<RifleViewPlacement>& type) {
    type.field("referenceAspect", &RifleViewPlacement::referenceAspect, engine::in_range(0.25, 8.0))
        .field("shiftPerAspect", &RifleViewPlacement::shiftPerAspect);
}

}  // namespace game
