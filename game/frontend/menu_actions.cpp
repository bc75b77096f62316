/*
 * Gives front-end buttons their shared click sound, looked up in the scene on each call, and
 * passes their two-part analytics events to the services wrapper.
 */
#include "game/frontend/menu_actions.hpp"

#include "engine/audio/audio.hpp"
#include "game/services/services.hpp"

namespace game::frontend {

void click(engine::World& world) {
    engine::SceneObject* sound = world.scene().find(kClickSoundObject);
    if (!sound) return;
    if (auto* source = sound->get<engine::AudioSource>()) source->play();
}

void report(engine::World& world, std::string_view first, std::string_view second) {
    CustomAnalytics::logLevelStarted(world, first, second);
}

}  // namespace game::frontend
