#include "game/state/state.hpp"

namespace game {

void register_state_types() {
    // Per-level and per-rifle arrays that stop short are errors of every load and validation.
    add_array_coverage_checks();
    // The wallet has no designer-set fields; its one-argument operations serve scene events.
    engine::register_type<PlayerPrefManager>("PlayerPrefManager");
}

}  // namespace game
