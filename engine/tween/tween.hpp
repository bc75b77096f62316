#pragma once
/// Value tweens of a scene object's world pose: move to a point, rotate to Euler angles, turn to
/// look at a point, each over a duration of game time with an optional ease and completion call.
///
///     world.add_subsystem<engine::TweenSystem>();
///     engine::tween::move_to(camera, end_point, 0.045);
///     engine::tween::look_to(camera, bullet_position, 0.01, {.ease = engine::Ease::out_sine});

#include "engine/tween/ease.hpp"
#include "engine/tween/tween_system.hpp"
