#pragma once
#include "engine/audio/audio_backend.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <memory>

namespace engine {

class SoundClip;

/// Plays sounds from its object: its own clip with `play` (looping if asked), and any number of
/// one-shots alongside. Sounds run in real time at `pitch` (a one-second clip at pitch 0.5
/// plays two real seconds); the game's time scale does not stretch them (the game lowers the
/// pitch for that). Nothing starts while the global audio pause holds. Disabling, deactivating
/// or destroying the source stops its sounds.
class AudioSource : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<AudioSource>& type);

    static constexpr float kMaxPitch = 3.0f;

    const std::shared_ptr<SoundClip>& clip() const { return clip_.asset; }
    /// A different clip stops the one playing.
    void set_clip(std::shared_ptr<SoundClip> clip);

    /// 0..1.
    float volume() const;
    void set_volume(float volume) { volume_ = volume; }
    /// 0..`kMaxPitch`; 0 holds the sound where it is.
    float pitch() const;
    void set_pitch(float pitch) { pitch_ = pitch; }
    bool loop = false;
    bool mute = false;
    /// Play the clip each time the source becomes enabled.
    bool play_on_enable = false;

    /// Plays the clip from the start (restarting it if it plays). Nothing happens without a
    /// clip, while the source is not active and enabled, or while audio is paused.
    void play();
    /// Plays `clip` once at `volume_scale` × volume, alongside anything else, without changing
    /// the source's clip. Same conditions as `play`.
    void play_one_shot(std::shared_ptr<SoundClip> clip, float volume_scale = 1.0f);
    /// Stops the clip and every one-shot.
    void stop();
    /// The clip or a one-shot is playing (held by the global pause counts as playing).
    bool is_playing() const;
    /// Seconds of the clip played, 0 when it is not playing.
    double playback_position() const;

    void on_enable() override;
    void on_disable() override { stop(); }
    void on_destroy() override { stop(); }

private:
    bool can_start(const char* what) const;

    AssetRef<SoundClip, AssetKind::sound_clip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    VoiceId main_voice_;
};

}  // namespace engine
