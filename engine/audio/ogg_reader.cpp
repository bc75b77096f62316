#include "engine/audio/sound_clip.hpp"

#include <cstring>

// The decoder is a single-file library: its implementation is compiled here and nowhere else.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

SoundClipLoad refuse(const std::string& name, const std::string& why) {
    return SoundClipLoad::failure("sound \"" + name + "\": " + why);
}

constexpr std::size_t kPageHeader = 27;
constexpr uint8_t kEndOfStream = 0x04;

/// Walks the Ogg pages: the file must be whole pages, the last one marking the end of the
/// stream. The decoder itself quietly stops at a cut, which would give a shortened clip.
std::string check_pages(std::span<const uint8_t> bytes) {
    std::size_t at = 0;
    uint8_t last_flags = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kPageHeader || std::memcmp(bytes.data() + at, "OggS", 4) != 0)
            return "the file is cut short or damaged at byte " + std::to_string(at);
        last_flags = bytes[at + 5];
        const std::size_t segments = bytes[at + 26];
        if (bytes.size() - at - kPageHeader < segments) return "the file is cut short";
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += bytes[at + kPageHeader + i];
        const std::size_t page = kPageHeader + segments + body;
        if (bytes.size() - at < page) return "the file is cut short";
        at += page;
    }
    if (!(last_flags & kEndOfStream)) return "the file is cut short (no end-of-stream page)";
    return {};
}

struct Decoder {
    stb_vorbis* handle = nullptr;
    ~Decoder() {
        if (handle) stb_vorbis_close(handle);
    }
};

}  // namespace

SoundClipLoad parse_ogg(std::span<const uint8_t> bytes, std::string name) {
    if (bytes.size() > kMaxSoundFileBytes)
        return refuse(name, "file of " + std::to_string(bytes.size()) +
                                " bytes exceeds the limit of " + std::to_string(kMaxSoundFileBytes));
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0)
        return refuse(name, "not an Ogg Vorbis file");
    if (std::string why = check_pages(bytes); !why.empty()) return refuse(name, why);
    int error = 0;
    // The decoder works inside a buffer of ours: its own error paths cannot leak (some of them
    // do with the heap), and a stream that needs more is refused instead of growing memory.
    constexpr int kDecoderArenaBytes = 4 << 20;
    std::vector<char> arena(kDecoderArenaBytes);
    stb_vorbis_alloc alloc{arena.data(), kDecoderArenaBytes};
    Decoder decoder{stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, &alloc)};
    if (!decoder.handle)
        return refuse(name, "not a readable Ogg Vorbis stream (decoder error " +
                                std::to_string(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(decoder.handle);
    if (info.channels < 1 || info.channels > SoundClip::kMaxChannels)
        return refuse(name, std::to_string(info.channels) + " channels (1 to 8 are read)");
    if (info.sample_rate < unsigned(SoundClip::kMinSampleRate) ||
        info.sample_rate > unsigned(SoundClip::kMaxSampleRate))
        return refuse(name, "sample rate " + std::to_string(info.sample_rate) +
                                " Hz is outside 1000 to 384000");
    const std::size_t channels = std::size_t(info.channels);
    // Decoding stops within one block of the longest clip kept, so a stream running for hours
    // never fills memory.
    const std::size_t max_frames = std::size_t(SoundClip::kMaxSeconds * info.sample_rate);
    constexpr std::size_t kBlockFrames = 4096;
    std::vector<int16_t> samples;
    for (;;) {
        const std::size_t frames = samples.size() / channels;
        samples.resize((frames + kBlockFrames) * channels);
        const int got = stb_vorbis_get_samples_short_interleaved(
            decoder.handle, info.channels, samples.data() + frames * channels,
            int(kBlockFrames * channels));
        if (got < 0 || std::size_t(got) > kBlockFrames)
            return refuse(name, "the decoder returned a bad sample count");
        samples.resize((frames + std::size_t(got)) * channels);
        if (got == 0) break;
        if (frames + std::size_t(got) > max_frames)
            return refuse(name, "longer than " + std::to_string(int(SoundClip::kMaxSeconds)) +
                                    " seconds");
    }
    if (samples.empty()) return refuse(name, "the stream holds no sound");
    return SoundClipLoad::success(std::make_shared<SoundClip>(std::move(name), info.channels,
                                                              int(info.sample_rate), std::move(samples)));
}

}  // namespace engine
