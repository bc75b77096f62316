#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"

namespace engine {

void register_audio_types() {
    AssetResolvers::instance().set<SoundClip>(AssetKind::sound_clip, [](std::string_view name) {
        return sound_library().find(name);
    });

    declare_type<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("play_on_enable", &AudioSource::play_on_enable)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

}  // namespace engine
