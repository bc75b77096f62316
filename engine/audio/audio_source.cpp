#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/audio/sound_clip.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioSource::volume() const { return std::isfinite(volume_) ? clamp01(volume_) : 0.0f; }

float AudioSource::pitch() const {
    return std::isfinite(pitch_) ? std::clamp(pitch_, 0.0f, kMaxPitch) : 1.0f;
}

void AudioSource::set_clip(std::shared_ptr<SoundClip> clip) {
    if (clip == clip_.asset) return;
    if (main_voice_.value != 0) audio(world()).stop(main_voice_);
    main_voice_ = {};
    clip_.name = clip ? clip->name() : std::string();
    clip_.asset = std::move(clip);
}

bool AudioSource::can_start(const char* what) const {
    if (!is_active_and_enabled()) return false;
    if (audio(world()).paused()) {
        log::debug(log::str("audio paused: ", what, " on \"", object().name(), "\" not started"));
        return false;
    }
    return true;
}

void AudioSource::play() {
    if (!clip_.asset || !can_start("play")) return;
    Audio& a = audio(world());
    a.stop(main_voice_);
    main_voice_ = a.start(*this, clip_.asset, 1.0f, false);
}

void AudioSource::play_one_shot(std::shared_ptr<SoundClip> clip, float volume_scale) {
    if (!clip || !can_start("one-shot")) return;
    audio(world()).start(*this, std::move(clip), volume_scale, true);
}

void AudioSource::stop() {
    audio(world()).stop_all(*this);
    main_voice_ = {};
}

bool AudioSource::is_playing() const { return audio(world()).has_voices(*this); }

double AudioSource::playback_position() const { return audio(world()).position(main_voice_); }

void AudioSource::on_enable() {
    if (play_on_enable) play();
}

}  // namespace engine
