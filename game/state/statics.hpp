#pragma once

namespace game {

/// Puts every process-wide static of the game (shared state, `instance` references, cross-scene
/// flags) back to its value at process start. Tests call it before each case.
void reset_statics();

/// Adds `reset` to what `reset_statics` runs; adding the same function again changes nothing.
/// Returns true, so the file that defines some statics can add its reset from a namespace-scope
/// initialiser next to their definitions.
bool add_static_reset(void (*reset)());

}  // namespace game
