/*
 * Lets a scene object start and stop sounds through the world's Audio service, which owns the
 * voices. The source remembers one main voice, started by play, while one-shots run beside it
 * without being remembered. Starting passes through can_start first.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/audio/sound_clip.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// The stored field may hold any number from a scene file and is limited on each read. A volume
// that is not finite falls back to silence, a pitch to normal speed.
float AudioSource::volume() const { return std::isfinite(volume_) ? clamp01(volume_) : 0.0f; }

float AudioSource::pitch() const {
    return std::isfinite(pitch_) ? std::clamp(pitch_, 0.0f, kMaxPitch) : 1.0f;
}

void AudioSource::set_clip(std::shared_ptr<SoundClip> clip) {
    if (clip == clip_.asset) return;
    // Only the main voice is tied to the old clip, so one-shots keep sounding. Setting the same
    // clip again returns above and does not interrupt it.
    if (Audio* a = world().find_service<Audio>()) a->stop(main_voice_);
    main_voice_ = {};
    clip_.name = clip ? clip->name() : std::string();
    clip_.asset = std::move(clip);
}

bool AudioSource::can_start(const char* what) const {
    if (!is_active_and_enabled()) return false;
    // A world without the Audio service counts as not paused. A start refused here is dropped, not
    // queued for the resume.
    if (const Audio* a = world().find_service<Audio>(); a && a->paused()) {
        log::debug(log::str("audio paused: ", what, " on \"", object().name(), "\" not started"));
        return false;
    }
    return true;
}

void AudioSource::play() {
    if (!clip_.asset || !can_start("play")) return;
    Audio& a = world().service<Audio>();
    // Ends the previous main voice, so playing again restarts the clip instead of layering a
    // second copy.
    a.stop(main_voice_);
    main_voice_ = a.start(*this, clip_.asset, 1.0f, false);
}

void AudioSource::play_one_shot(std::shared_ptr<SoundClip> clip, float volume_scale) {
    if (!clip || !can_start("one-shot")) return;
    // The returned voice is not kept, so playback_position does not follow it, yet stop ends it
    // through stop_all.
    world().service<Audio>().start(*this, std::move(clip), volume_scale, true);
}

// Only starting a sound makes the audio subsystem: stopping and asking never do, so a source
// switched off inside a frame phase cannot add a subsystem while the world walks them.
void AudioSource::stop() {
    if (Audio* a = world().find_service<Audio>()) a->stop_all(*this);
    main_voice_ = {};
}

bool AudioSource::is_playing() const {
    const Audio* a = world().find_service<Audio>();
    return a && a->has_voices(*this);
}

double AudioSource::playback_position() const {
    const Audio* a = world().find_service<Audio>();
    return a ? a->position(main_voice_) : 0.0;
}

void AudioSource::on_enable() {
    if (play_on_enable) play();
}

void AudioSource::declare(Declaration<AudioSource>& type) {
    type.field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("play_on_enable", &AudioSource::play_on_enable)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

}  // namespace engine
