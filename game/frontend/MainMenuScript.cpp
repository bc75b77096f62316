#include "game/frontend/MainMenuScript.hpp"

#include "game/state/statics.hpp"

namespace game {

bool MainMenuScript::NextLevel = false;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] { MainMenuScript::NextLevel = false; });
}

}  // namespace game
