#include "engine/platform/platform.hpp"
#include "engine/platform/sdl.hpp"

#include <mutex>

namespace engine {

namespace {

/// Plays the audio subsystem's voices on the sound device. The device's thread mixes under the
/// same lock the game thread takes to start, stop and change voices.
class DeviceAudio : public AudioBackend {
public:
    DeviceAudio() : audio_(SDL_INIT_AUDIO) {}

    /// Opens the default device; the message says why not when it cannot.
    std::string open() {
        if (!audio_.ok()) return audio_.error();
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;  // about 23 ms: short enough for a shot to feel immediate
        want.callback = &DeviceAudio::fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        const SDL_AudioDeviceID id =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (id == 0) return SDL_GetError();
        {
            std::lock_guard lock(mutex_);
            mixer_ = AudioMixer(have.freq);
        }
        device_ = sdl::AudioDevice(id);
        SDL_PauseAudioDevice(id, 0);
        return {};
    }

    void start(const VoiceStart& voice, const SoundClip& clip) override {
        std::lock_guard lock(mutex_);
        mixer_.start(voice, clip);
    }
    void stop(VoiceId voice) override {
        std::lock_guard lock(mutex_);
        mixer_.stop(voice);
    }
    void update(VoiceId voice, float volume, float pitch) override {
        std::lock_guard lock(mutex_);
        mixer_.update(voice, volume, pitch);
    }
    void set_paused(bool paused) override {
        std::lock_guard lock(mutex_);
        mixer_.set_paused(paused);
    }

private:
    static void fill(void* self, Uint8* stream, int length) {
        auto& me = *static_cast<DeviceAudio*>(self);
        std::lock_guard lock(me.mutex_);
        me.mixer_.mix({reinterpret_cast<float*>(stream), std::size_t(length) / sizeof(float)});
    }

    // Declared so that the device closes (and its thread stops) before the mixer goes, and the
    // subsystem reference outlives both.
    sdl::Subsystem audio_;
    std::mutex mutex_;
    AudioMixer mixer_;
    sdl::AudioDevice device_;
};

}  // namespace

std::unique_ptr<AudioBackend> open_device_audio() {
    auto backend = std::make_unique<DeviceAudio>();
    if (const std::string error = backend->open(); !error.empty()) {
        log::warn("no sound device (" + error + "): sound stays silent");
        return nullptr;
    }
    return backend;
}

}  // namespace engine
