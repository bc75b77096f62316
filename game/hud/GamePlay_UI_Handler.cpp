#include "game/hud/GamePlay_UI_Handler.hpp"

#include "game/state/state.hpp"

namespace game {

engine::Handle<GamePlay_UI_Handler> GamePlay_UI_Handler::instance;

namespace {
[[maybe_unused]] const bool reset_added =
    add_static_reset([] { GamePlay_UI_Handler::instance = {}; });
}

void GamePlay_UI_Handler::on_create() { instance = this; }

void GamePlay_UI_Handler::Level_Failed() {
    world().time().set_time_scale(0.0001);
    if (failedText) {
        failedText->object().set_active(true);
        failedText->set_text({});
    }
    if (failedPanel) failedPanel->set_active(true);
}

void GamePlay_UI_Handler::hitText_Off() {
    schedule(2.5, [this] { text_off(); }, engine::Clock::game, "text_off");
}

void GamePlay_UI_Handler::text_off() {
    if (hitText) hitText->set_active(false);
    if (ScoreText) ScoreText->set_active(false);
}

}  // namespace game
