#pragma once
// The figure models taken out of a run, to measure what they cost: every object that carries
// only drawing (mesh and skin renderers, nothing under it but more of them) and the bones that only
// those follow, with the clip tracks that move them. The zones, the colliders, every other
// component and every object one of them refers to stay, so the game plays as before.

#include "engine/core/core.hpp"

#include <cstddef>

namespace app {

/// Queues for destruction (at the end of the frame) the drawing-only objects of `root`'s tree
/// (never `root` itself) and drops the clip tracks of the tree's animation players that move
/// them. An object is drawing-only when it and everything below it hold no component but mesh
/// and skin renderers, and no other component of the tree refers to any of them. Returns the
/// number of objects queued, counting those below the ones queued.
std::size_t remove_drawing_only_parts(engine::SceneObject& root);

/// The same for every figure of `world`'s template store (a template that wears a skin: the
/// animals, the people and the dog, alive or dead): copies made after the end of this frame have
/// no models. Other templates (bullets, effects) stay whole: the game finds some of their parts
/// by name.
std::size_t remove_drawing_only_parts_of_figures(engine::World& world);

}  // namespace app
