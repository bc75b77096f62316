#pragma once
// What the front end's components share: the click sound, the analytics event of a button, and
// showing or hiding a designer-set object that may be absent.
#include "engine/core/core.hpp"

#include <string_view>

namespace game::frontend {

/// The object whose sound source every front-end button plays.
inline constexpr std::string_view kClickSoundObject = "ButtonClickSound";

/// Plays the sound source of the scene's "ButtonClickSound"; nothing when the scene has none.
void click(engine::World& world);
/// Sends "level_started_" + `first` + "_" + `second` through the analytics wrapper.
void report(engine::World& world, std::string_view first, std::string_view second);
/// Sets the object's own active flag; an absent object is skipped.
void show(const engine::Handle<engine::SceneObject>& object, bool shown);
/// The object exists and its own active flag is on.
bool shown(const engine::Handle<engine::SceneObject>& object);

}  // namespace game::frontend
