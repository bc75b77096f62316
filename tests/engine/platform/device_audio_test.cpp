#include "engine/platform/platform.hpp"
#include "tests/engine/platform/test_display.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace engine {
namespace {

// The device test writes what the device plays to a file (SDL's disk output), so it needs no
// sound card.
TEST(DeviceAudioTest, TheDevicePlaysWhatTheVoicesSay) {
    const auto file = testing::artefact_path("device_audio.raw");
    std::filesystem::remove(file);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);  // milliseconds between buffers: no need to wait in real time
    std::unique_ptr<AudioBackend> device = open_device_audio();
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(device, nullptr);
    const auto tone = SoundClip::tone("tone", 440, 0.5, 22050, 0.8);
    device->start({.id = VoiceId{1}, .clip = "tone", .source = "Test", .volume = 1, .pitch = 1, .loop = true,
                   .one_shot = false},
                  *tone);
    // Wait for some output to be written; the loop is bounded, never timed.
    for (int i = 0; i < 500 && (!std::filesystem::exists(file) || std::filesystem::file_size(file) < 200000); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    device.reset();
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float v = 0;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    ASSERT_GT(samples.size(), 10000u);
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    EXPECT_NEAR(loudest, 0.8f, 0.05f);
}

}  // namespace
}  // namespace engine
