#pragma once
#include "engine/audio/audio_backend.hpp"
#include "engine/core/core.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSource;
class SoundClip;

/// The sound of one world: the voices playing, the global audio pause and the backend that
/// outputs them. Voices advance in the frame phase by the frame's real time
/// × their source's pitch, starting with the frame after the one they started in; a voice that
/// has played its clip ends (a looping one wraps). Everything the backend hears goes through here.
class Audio : public Subsystem {
public:
    /// Headless by default; the desktop player passes the device backend.
    explicit Audio(std::unique_ptr<AudioBackend> backend = nullptr);

    /// The global pause: while it holds nothing starts and playing voices stand still.
    bool paused() const { return paused_; }
    void set_paused(bool paused);

    AudioBackend& backend() { return *backend_; }
    /// The backend when it is the headless recorder, else null.
    HeadlessAudioBackend* recorder();
    void set_backend(std::unique_ptr<AudioBackend> backend);

    /// Starts a voice of `clip` for `source`. Used by `AudioSource`.
    VoiceId start(AudioSource& source, std::shared_ptr<SoundClip> clip, float volume_scale,
                  bool one_shot);
    void stop(VoiceId voice);
    /// Stops every voice of `source`.
    void stop_all(const AudioSource& source);
    bool is_playing(VoiceId voice) const;
    bool has_voices(const AudioSource& source) const;
    /// Seconds of its clip the voice has played; 0 for a voice that ended.
    double position(VoiceId voice) const;
    std::size_t voice_count() const { return voices_.size(); }

    void frame(World& world) override;

private:
    struct Voice {
        VoiceId id;
        Handle<AudioSource> source;
        std::shared_ptr<SoundClip> clip;
        float volume_scale;
        bool one_shot;
        uint64_t start_frame;
        double position = 0.0;
    };
    const Voice* find(VoiceId id) const;
    static float volume_of(const AudioSource& s, const Voice& v);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    uint32_t last_id_ = 0;
    uint64_t frame_ = 0;
    bool paused_ = false;
};


}  // namespace engine
