#pragma once
/// Screen effects on cameras: a colour filter and a blur-focus effect. Each is a component on
/// the camera's object that drawing reads while it is enabled.

#include "kits/effects/blur_focus.hpp"
#include "kits/effects/color_filter.hpp"

namespace effects {

/// The effects that apply to the camera on `camera_object`: those on it that are enabled on an
/// active object (null when there is none).
struct ActiveEffects {
    const ColorFilter* filter = nullptr;
    const BlurFocus* blur = nullptr;
};
ActiveEffects active_effects(const engine::SceneObject& camera_object);

/// Registers "ColorFilter" and "BlurFocus" for scene files.
void register_types();

}  // namespace effects
