/*
 * Mixes the playing sounds into one interleaved stereo float buffer, resampling each to the output
 * rate. start gives a voice its samples and settings, update retargets them, and mix sums the
 * voices and clamps the result. mix only marks a voice that has run out; start, stop and update
 * drop it from the shared list.
 */
#include "engine/platform/platform.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// std::clamp would let NaN through into the mix, so a volume that is not finite becomes silence.
float volume_in_range(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
// Zero holds a voice in place without ending it; negative values become zero, so positions never
// run backwards.
float pitch_in_range(float p) {
    return std::isfinite(p) ? std::clamp(p, 0.0f, AudioSource::kMaxPitch) : 1.0f;
}

}  // namespace

AudioMixer::AudioMixer(int output_rate)
    : rate_(std::clamp(output_rate, SoundClip::kMinSampleRate, SoundClip::kMaxSampleRate)) {}

void AudioMixer::drop_finished() {
    std::erase_if(voices_, [](const Voice& v) { return v.done; });
}

void AudioMixer::start(const VoiceStart& voice, const SoundClip& clip) {
    drop_finished();
    if (clip.frame_count() == 0) return;
    const float volume = volume_in_range(voice.volume);
    // The voice keeps its own sample vector and no longer needs the clip. Gain starts at the
    // target volume, so there is no fade-in.
    voices_.push_back(Voice{
        .id = voice.id,
        .samples = std::make_shared<const std::vector<int16_t>>(clip.samples()),
        .channels = clip.channels(),
        .rate = clip.sample_rate(),
        .position = 0.0,
        .volume = volume,
        .gain = volume,
        .pitch = pitch_in_range(voice.pitch),
        .loop = voice.loop,
        .done = false,
    });
}

void AudioMixer::stop(VoiceId voice) {
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice || v.done; });
}

void AudioMixer::update(VoiceId voice, float volume, float pitch) {
    drop_finished();
    for (Voice& v : voices_) {
        if (v.id != voice) continue;
        v.volume = volume_in_range(volume);
        v.pitch = pitch_in_range(pitch);
    }
}

std::size_t AudioMixer::voice_count() const {
    return std::size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done; }));
}

void AudioMixer::mix_voice(Voice& v, std::span<float> out) {
    const std::vector<int16_t>& s = *v.samples;
    const std::size_t frames = s.size() / std::size_t(v.channels);
    const double count = double(frames);
    // Source frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output steps 0.5.
    const double step = double(v.rate) / double(rate_) * double(v.pitch);
    const std::size_t out_frames = out.size() / 2;
    // A volume change glides over this buffer instead of clicking.
    const float gain_step = out_frames ? (v.volume - v.gain) / float(out_frames) : 0.0f;
    const std::size_t right = v.channels > 1 ? 1 : 0;
    for (std::size_t i = 0; i < out_frames; ++i) {
        if (v.position >= count) {
            if (!v.loop) {
                v.done = true;
                return;
            }
            // Keeps the overshoot so that loops stay in time: 10.5 in a clip of 10 frames goes on
            // at 0.5.
            v.position = std::fmod(v.position, count);
        }
        const std::size_t a = std::size_t(v.position);
        // The last frame blends into the first when looping and holds its own value otherwise.
        const std::size_t b = a + 1 < frames ? a + 1 : (v.loop ? 0 : a);
        const float t = float(v.position - double(a));
        const auto at = [&](std::size_t frame, std::size_t channel) {
            return float(s[frame * std::size_t(v.channels) + channel]) / 32768.0f;
        };
        v.gain += gain_step;
        out[2 * i] += (at(a, 0) + (at(b, 0) - at(a, 0)) * t) * v.gain;
        out[2 * i + 1] += (at(a, right) + (at(b, right) - at(a, right)) * t) * v.gain;
        v.position += step;
    }
    v.gain = v.volume;
}

void AudioMixer::mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    // Positions stay put while paused, so voices resume where they stopped.
    if (paused_) return;
    for (Voice& v : voices_)
        if (!v.done) mix_voice(v, out);
    for (float& x : out) x = std::clamp(x, -1.0f, 1.0f);
}

}  // namespace engine
