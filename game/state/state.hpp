#pragma once
/// Game state that outlives a scene: the shared `GlobalScripts` values, the stored progress keys
/// and the game's access to the stored settings, the wallet, the per-level array checks, and
/// the one reset of every process-wide static.

#include "engine/math/math.hpp"
#include "game/state/GlobalScripts.hpp"
#include "game/state/PlayerPrefManager.hpp"
#include "game/state/Prefs.hpp"
#include "game/state/level_arrays.hpp"
#include "game/state/statics.hpp"
#include "game/state/stored_keys.hpp"

namespace game {

/// Registers the game-state components for scene files.
void register_state_types();

}  // namespace game
