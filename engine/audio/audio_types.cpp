/*
 * Resolves sound clip names through the process-wide sound library and registers the `AudioSource`
 * type by name.
 */
#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"

namespace engine {

void register_audio_types() {
    AssetResolvers::current().set<SoundClip>(AssetKind::sound_clip, [](std::string_view name) {
        return sound_library().find(name);
    });

    register_type<AudioSource>("AudioSource");
}

}  // namespace engine
