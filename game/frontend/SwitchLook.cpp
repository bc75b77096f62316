/*
 * Polls the music flag or the audio pause on enable and every frame, then updates the button's
 * caption and tint to match.
 */
#include "game/frontend/SwitchLook.hpp"

#include "engine/audio/audio.hpp"
#include "game/frontend/SettingPanel.hpp"

namespace game {

bool SwitchLook::switched_on() const {
    if (!sound) return !SettingPanel::ismusic;
    const auto* audio = world().find_service<engine::Audio>();
    return !(audio && audio->paused());
}

// Saves the scene's colour before `follow` can overwrite it with `offColor`; without an image the
// white default stays.
void SwitchLook::on_create() {
    if (const auto* image = object().get<engine::UiImage>()) on_color_ = image->color;
}

void SwitchLook::follow() {
    const bool on = switched_on();
    if (engine::Text* caption = Caption.get()) {
        const std::string& wanted = on ? onCaption : offCaption;
        // The comparison avoids setting an unchanged caption again on every frame.
        if (caption->text() != wanted) caption->set_text(wanted);
    }
    if (auto* image = object().get<engine::UiImage>()) image->color = on ? on_color_ : offColor;
}

void SwitchLook::declare(engine::Declaration<SwitchLook>& type) {
    type.field("sound", &SwitchLook::sound)
        .field("Caption", &SwitchLook::Caption)
        .field("onCaption", &SwitchLook::onCaption)
        .field("offCaption", &SwitchLook::offCaption)
        .field("offColor", &SwitchLook::offColor);
}

}  // namespace game
