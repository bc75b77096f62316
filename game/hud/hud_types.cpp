#include "engine/data/declaration.hpp"
#include "game/hud/hud.hpp"

namespace game {

void register_hud_types() {
    engine::declare_type<GamePlay_UI_Handler>("GamePlay_UI_Handler")
        .field("failedPanel", &GamePlay_UI_Handler::failedPanel)
        .field("failedText", &GamePlay_UI_Handler::failedText)
        .op("Level_Failed", &GamePlay_UI_Handler::Level_Failed);
}

}  // namespace game
