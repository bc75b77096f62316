#pragma once
// What the front end's components share: the click sound and the analytics event of a button.
#include "engine/core/core.hpp"

#include <string_view>

namespace game::frontend {

/// The object whose sound source every front-end button plays.
inline constexpr std::string_view kClickSoundObject = "ButtonClickSound";

/// Plays the sound source of the scene's "ButtonClickSound"; nothing when the scene has none.
void click(engine::World& world);
/// Sends "level_started_" + `first` + "_" + `second` through the analytics wrapper.
void report(engine::World& world, std::string_view first, std::string_view second);

// Showing and hiding a designer-set object that may be absent is the engine's (beside SceneObject).
using engine::show;
using engine::shown;

}  // namespace game::frontend
