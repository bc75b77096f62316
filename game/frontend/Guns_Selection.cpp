#include "game/frontend/Guns_Selection.hpp"

#include "game/state/statics.hpp"

namespace game {

int32_t Guns_Selection::g_no = 0;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] { Guns_Selection::g_no = 0; });
}

}  // namespace game
