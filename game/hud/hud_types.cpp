/*
 * Makes the two interface components known to the engine by name.
 */
#include "game/hud/hud.hpp"

namespace game {

void register_hud_types() {
    engine::register_type<GamePlay_UI_Handler>("GamePlay_UI_Handler");
    engine::register_type<TypingText>("TypingText");
}

}  // namespace game
