#include "game/hud/hud.hpp"
#include "game/state/state.hpp"

namespace game {

void register_hud_types() {
    using H = GamePlay_UI_Handler;
    engine::register_type<GamePlay_UI_Handler>("GamePlay_UI_Handler");
    engine::register_type<TypingText>("TypingText");

    declare_level_array("GamePlay_UI_Handler", "LevelInfo", &H::LevelInfo);
    declare_level_array("GamePlay_UI_Handler", "kills", &H::kills);
    declare_rifle_array("GamePlay_UI_Handler", "GunsModel", &H::GunsModel);
    declare_rifle_array("GamePlay_UI_Handler", "GunsBolt", &H::GunsBolt);
    declare_rifle_array("GamePlay_UI_Handler", "DummyGuns", &H::DummyGuns);
}

}  // namespace game
