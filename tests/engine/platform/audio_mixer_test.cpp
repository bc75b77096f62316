/*
 * Runs an AudioMixer by hand, without an audio device: a test starts voices on clips, pulls
 * interleaved stereo frames through mix() and checks the floats that come back. A steady clip has
 * one value throughout, so a frame's level shows the gain in effect and the count of non-silent
 * frames shows how long the voice sounded. The mixer keeps its voices and their positions from one
 * mix() to the next, so the order of calls within a test matters.
 */
#include "engine/platform/platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kRate = 8000;

/// A mono clip whose every sample is `level` (-1..1), `frames` long, at `rate`.
SoundClip steady(float level, int frames, int rate = kRate, int channels = 1) {
    // Rounds instead of cutting off: level 0.5 gives 16383.5, stored as 16384. Scaling by 32767
    // keeps level 1 within int16_t.
    return SoundClip("steady", channels, rate,
                     std::vector<int16_t>(std::size_t(frames * channels), int16_t(std::lround(level * 32767))));
}

VoiceStart voice(uint32_t id, float volume = 1.0f, float pitch = 1.0f, bool loop = false) {
    return {.id = VoiceId{id}, .clip = "steady", .source = "Source", .volume = volume, .pitch = pitch,
            .loop = loop, .one_shot = false};
}

/// Mixes `frames` stereo frames.
std::vector<float> mix(AudioMixer& mixer, int frames) {
    // 99 lies far outside the -1..1 output range, so a sample that mix() left unwritten would fail
    // the checks.
    std::vector<float> out(std::size_t(frames) * 2, 99.0f);
    mixer.mix(out);
    return out;
}

int sounding_frames(const std::vector<float>& out) {
    int n = 0;
    // Steps over pairs and looks at the left channel alone.
    for (std::size_t i = 0; i < out.size(); i += 2) n += std::abs(out[i]) > 1e-4f;
    return n;
}

TEST(AudioMixerTest, AMonoClipPlaysInBothChannelsAtItsVolume) {
    AudioMixer mixer(kRate);
    mixer.start(voice(1, 0.5f), steady(0.8f, 100));
    const auto out = mix(mixer, 50);
    for (float v : out) EXPECT_NEAR(v, 0.4f, 1e-3f);
}

TEST(AudioMixerTest, PitchAndSampleRateSetHowLongAClipLasts) {
    struct Case {
        int clip_rate;
        float pitch;
        // The clip's frames divided by pitch * clip_rate / 8000, rounded up: at 16000 Hz and pitch
        // 1.5 the step is 3, and output frame 33 still reads source frame 99, so 34 sound.
        int expected_frames;
    };
    // A 100-frame clip, mixed at 8000 frames a second.
    for (const Case c : {Case{kRate, 1.0f, 100}, Case{kRate, 2.0f, 50}, Case{kRate, 0.5f, 200},
                         Case{kRate / 2, 1.0f, 200}, Case{kRate * 2, 1.5f, 34}}) {
        AudioMixer mixer(kRate);
        mixer.start(voice(1, 1.0f, c.pitch), steady(0.5f, 100, c.clip_rate));
        EXPECT_EQ(sounding_frames(mix(mixer, 400)), c.expected_frames) << c.clip_rate << " Hz at " << c.pitch;
        EXPECT_EQ(mixer.voice_count(), 0u);
    }
}

TEST(AudioMixerTest, LoopingVoicesWrapWhileOthersEnd) {
    AudioMixer mixer(kRate);
    mixer.start(voice(1, 1.0f, 1.0f, true), steady(0.25f, 30));
    mixer.start(voice(2), steady(0.25f, 30));
    const auto out = mix(mixer, 100);
    EXPECT_NEAR(out[2 * 10], 0.5f, 1e-3f);   // both
    EXPECT_NEAR(out[2 * 80], 0.25f, 1e-3f);  // the loop alone, past the other's end
    EXPECT_EQ(mixer.voice_count(), 1u);
    mixer.stop(VoiceId{1});
    EXPECT_EQ(sounding_frames(mix(mixer, 10)), 0);
}

TEST(AudioMixerTest, PauseSilencesAndHoldsEveryVoiceInPlace) {
    AudioMixer mixer(kRate);
    mixer.start(voice(1), steady(0.5f, 100));
    mix(mixer, 60);
    mixer.set_paused(true);
    // 500 frames far outlast the 40 that are left, so a pause that merely muted would let the
    // voice run out here.
    EXPECT_EQ(sounding_frames(mix(mixer, 500)), 0);
    mixer.set_paused(false);
    EXPECT_EQ(sounding_frames(mix(mixer, 100)), 40) << "what was left before the pause";
}

TEST(AudioMixerTest, VolumeChangesGlideOverOneBuffer) {
    AudioMixer mixer(kRate);
    mixer.start(voice(1, 1.0f, 1.0f, true), steady(0.5f, 10));
    mixer.update(VoiceId{1}, 0.0f, 1.0f);
    const auto out = mix(mixer, 100);
    EXPECT_GT(out[0], 0.45f);
    // Halfway through the 100-frame buffer the gain has fallen from 1 to about 0.5, and 0.5 * 0.5
    // is 0.25.
    EXPECT_NEAR(out[2 * 50], 0.25f, 0.01f);
    EXPECT_NEAR(out[2 * 99], 0.0f, 0.01f);
    EXPECT_EQ(sounding_frames(mix(mixer, 10)), 0);
}

TEST(AudioMixerTest, StereoClipsKeepTheirSidesAndLoudSumsAreClamped) {
    AudioMixer mixer(kRate);
    std::vector<int16_t> samples;
    for (int i = 0; i < 20; ++i) samples.insert(samples.end(), {16384, -16384});
    mixer.start(voice(1), SoundClip("stereo", 2, kRate, samples));
    auto out = mix(mixer, 10);
    EXPECT_NEAR(out[0], 0.5f, 1e-3f);
    EXPECT_NEAR(out[1], -0.5f, 1e-3f);
    // Four voices at 0.9 add up to 3.6, well past full scale.
    for (uint32_t id = 2; id < 6; ++id) mixer.start(voice(id), steady(0.9f, 100));
    out = mix(mixer, 10);
    EXPECT_FLOAT_EQ(*std::max_element(out.begin(), out.end()), 1.0f);
}

TEST(AudioMixerTest, OutOfRangeSettingsAreBroughtIntoRange) {
    AudioMixer mixer(kRate);
    mixer.start(voice(1, 7.0f, std::nanf("")), steady(0.5f, 10));
    mixer.start(voice(2, -1.0f, 99.0f), steady(0.5f, 10));
    const auto out = mix(mixer, 40);
    EXPECT_NEAR(out[0], 0.5f, 1e-3f) << "volume 1 at most, and only the first voice is heard";
    EXPECT_EQ(sounding_frames(out), 10) << "a pitch that is not a number plays at 1";
}

}  // namespace
}  // namespace engine
