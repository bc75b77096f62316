#pragma once
/// Animation: named-clip animation players (play, stop, cross-fade, queue, clip speed,
/// normalised time, events at normalised times) and animators (boolean, trigger, float and
/// integer parameters). Clips with bone tracks move the bones below their player's object (the
/// figures' parts hang on those bones); an animator's rules pick the clip its player plays.
///
///     world.add_subsystem<engine::AnimationSystem>();
///     auto& anim = rifle.add<engine::AnimationPlayer>();
///     anim.add_clip({.name = "Bolt", .length = 0.8});
///     anim.cross_fade("Bolt", 0.5);
///     if (anim.normalized_time("Bolt") > 0.9) ...

#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/anim/animation_system.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/bone_track.hpp"

namespace engine {
/// Declares the animation components and their records for scene files.
void register_anim_types();
}  // namespace engine
