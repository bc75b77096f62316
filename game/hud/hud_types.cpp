#include "engine/data/declaration.hpp"
#include "game/hud/hud.hpp"

namespace game {

void register_hud_types() {
    engine::declare_type<GamePlay_UI_Handler>("GamePlay_UI_Handler")
        .field("failedPanel", &GamePlay_UI_Handler::failedPanel)
        .field("failedText", &GamePlay_UI_Handler::failedText)
        .field("hitText", &GamePlay_UI_Handler::hitText)
        .field("ScoreText", &GamePlay_UI_Handler::ScoreText)
        .field("ZoomText", &GamePlay_UI_Handler::ZoomText)
        .op("hitText_Off", &GamePlay_UI_Handler::hitText_Off)
        .op("text_off", &GamePlay_UI_Handler::text_off)
        .op("Level_Failed", &GamePlay_UI_Handler::Level_Failed);
}

}  // namespace game
