#include "game/frontend/SceneMusic.hpp"

#include "engine/audio/audio.hpp"
#include "game/frontend/SettingPanel.hpp"

namespace game {

void SceneMusic::follow_switch() {
    engine::AudioSource* source = object().get<engine::AudioSource>();
    if (!source) return;
    if (SettingPanel::ismusic) {
        if (source->is_playing()) source->stop();
        return;
    }
    // While the pause holds nothing may start; a clip held by it counts as playing.
    const engine::Audio* audio = world().find_service<engine::Audio>();
    if (!source->is_playing() && !(audio && audio->paused())) source->play();
}

}  // namespace game
