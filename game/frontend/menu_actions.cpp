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

void show(const engine::Handle<engine::SceneObject>& object, bool on) {
    if (engine::SceneObject* o = object.get()) o->set_active(on);
}

bool shown(const engine::Handle<engine::SceneObject>& object) { return object && object->active_self(); }

}  // namespace game::frontend
