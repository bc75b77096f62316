/*
 * Builds WAV files in memory, chunk by chunk, and checks what parse_wav() makes of them. Small
 * writers append little-endian fields, the chunk builders turn a WavLayout or sample bytes into
 * chunks, and riff() wraps these in the order given, so a test can leave one out, swap two or
 * spoil a single field. The last test writes files to a temporary folder and loads them by path
 * and through the shared SoundLibrary.
 */
#include "engine/audio/audio.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, and bits above the sixteenth are dropped: 0x674F is written as 4F 67.
void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Byte by byte: gcc 12 at -O3 takes a range insert into an empty vector for an overflow.
void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

// The defaults describe a valid file, 16-bit mono PCM at 8000 Hz, so {} serves as a good format.
// Tests fill the fields by position, so their order matters.
struct WavLayout {
    // 1 is integer PCM and 3 is IEEE float.
    uint16_t encoding = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    // Added to the correct block size: 1 on 16-bit mono writes 3 instead of 2.
    int16_t align_error = 0;
    bool extensible = false;
};

Bytes fmt_chunk(const WavLayout& s) {
    Bytes b;
    tag(b, "fmt ");
    // The extensible form adds 24 bytes to the basic 16: a 2-byte size field and the 22 bytes it
    // announces.
    put32(b, s.extensible ? 40 : 16);
    put16(b, s.extensible ? 0xFFFE : s.encoding);
    put16(b, s.channels);
    put32(b, s.rate);
    // Bytes per second: 8000 Hz * 2 channels * 16 bits / 8 = 32000.
    put32(b, s.rate * s.channels * s.bits / 8);
    put16(b, uint16_t(s.channels * s.bits / 8 + s.align_error));
    put16(b, s.bits);
    if (s.extensible) {
        put16(b, 22);
        put16(b, s.bits);
        put32(b, 0);
        // The real encoding sits in the first two bytes of the 16-byte sub-format, since the main
        // field holds 0xFFFE. The other 14 bytes stay zero.
        put16(b, s.encoding);
        b.insert(b.end(), 14, 0);
    }
    return b;
}

Bytes data_chunk(const Bytes& samples) {
    Bytes b;
    tag(b, "data");
    put32(b, uint32_t(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    // RIFF chunks are padded to an even length, but the size field leaves the pad out: three
    // sample bytes are announced as 3 and take up 4.
    if (samples.size() % 2) b.push_back(0);
    return b;
}

Bytes riff(std::initializer_list<Bytes> chunks) {
    Bytes body;
    tag(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    tag(b, "RIFF");
    // The size covers "WAVE" and the chunks, not the eight bytes of "RIFF" and the size itself.
    put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// An unknown chunk of odd size. A parser that skips 3 bytes and forgets the pad would read the
// next chunk one byte off.
Bytes junk_chunk() {
    Bytes b;
    tag(b, "LIST");
    put32(b, 3);
    b.insert(b.end(), {1, 2, 3, 0});
    return b;
}

TEST(WavTest, ReadsTheCommonEncodings) {
    // Everything ends as 16-bit samples. 8-bit input is unsigned around 128, so 255 gives (255 -
    // 128) * 256 = 32512. 24-bit and 32-bit integers keep their top 16 bits: 0x400000 gives 0x4000
    // = 16384. Floats scale by 32767 with rounding: 0.5 gives 16384 and -1.0 gives -32767.
    struct Case {
        WavLayout layout;
        Bytes samples;
        std::vector<int16_t> expected;
    } cases[] = {
        {{1, 1, 8000, 16}, {0x00, 0x40, 0x00, 0xC0}, {16384, -16384}},
        {{1, 2, 8000, 8}, {128, 255, 0, 128}, {0, 32512, -32768, 0}},
        {{1, 1, 8000, 24}, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}, {16384, -1}},
        {{1, 1, 8000, 32}, {0, 0, 0x00, 0x40}, {16384}},
        {{3, 1, 8000, 32}, {0, 0, 0x00, 0x3F, 0, 0, 0x80, 0xBF}, {16384, -32767}},
        {{1, 1, 8000, 16, 0, true}, {0x01, 0x00}, {1}},
    };
    for (const Case& c : cases) {
        const SoundClipLoad load = parse_wav(riff({junk_chunk(), fmt_chunk(c.layout), data_chunk(c.samples)}), "clip");
        ASSERT_TRUE(load.ok()) << load.error();
        EXPECT_EQ(load.value()->samples(), c.expected) << "bits " << c.layout.bits;
        EXPECT_EQ(load.value()->channels(), c.layout.channels);
    }
}

TEST(WavTest, LengthFollowsFramesAndRate) {
    const Bytes samples(8000 * 2 * 2, 0);  // one second of 16-bit stereo
    const SoundClipLoad load = parse_wav(riff({fmt_chunk({1, 2, 8000, 16}), data_chunk(samples)}), "wind");
    ASSERT_TRUE(load.ok()) << load.error();
    EXPECT_EQ(load.value()->frame_count(), 8000u);
    EXPECT_DOUBLE_EQ(load.value()->length(), 1.0);
    EXPECT_EQ(load.value()->name(), "wind");
}

TEST(WavTest, RefusesDamagedOrUnsupportedFiles) {
    Bytes truncated = riff({fmt_chunk({}), data_chunk(Bytes(64, 0))});
    // The data chunk still announces 64 bytes, but only 54 are left.
    truncated.resize(truncated.size() - 10);
    Bytes not_riff = riff({fmt_chunk({})});
    not_riff[0] = 'X';
    // The last six rows have no data chunk either, yet the message must name the format fault, so
    // the format has to be judged first.
    struct Case {
        Bytes bytes;
        std::string message;
    } cases[] = {
        {not_riff, "not a RIFF/WAVE file"},
        {{}, "not a RIFF/WAVE file"},
        {truncated, "runs past the end"},
        {riff({data_chunk({0, 0}), fmt_chunk({})}), "data chunk comes before the format chunk"},
        {riff({fmt_chunk({})}), "no data chunk"},
        {riff({junk_chunk()}), "no format chunk"},
        {riff({fmt_chunk({0x674F, 2, 44100, 16})}), "compressed formats are not read"},
        {riff({fmt_chunk({1, 12, 8000, 16})}), "12 channels"},
        {riff({fmt_chunk({1, 1, 10, 16})}), "sample rate 10 Hz"},
        {riff({fmt_chunk({1, 1, 8000, 12})}), "12 bits per sample"},
        {riff({fmt_chunk({3, 1, 8000, 16})}), "16 bits per sample"},
        {riff({fmt_chunk({1, 1, 8000, 16, 1})}), "block size 3 does not match"},
    };
    for (const Case& c : cases) {
        const SoundClipLoad load = parse_wav(c.bytes, "hitsound");
        EXPECT_FALSE(load.ok());
        EXPECT_NE(load.error().find(c.message), std::string::npos) << load.error();
        EXPECT_NE(load.error().find("sound \"hitsound\""), std::string::npos) << load.error();
    }
}

TEST(WavTest, LoadsFilesAndNamesClipsAfterThem) {
    const auto dir = std::filesystem::temp_directory_path() / "longshot_wav_test";
    std::filesystem::create_directories(dir);
    const auto path = dir / "deadSound.wav";
    // 800 bytes are 400 mono frames of 16 bits, and 400 / 8000 Hz = 0.05 s.
    const Bytes bytes = riff({fmt_chunk({}), data_chunk(Bytes(800, 0))});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    const SoundClipLoad load = load_wav_file(path);
    ASSERT_TRUE(load.ok()) << load.error();
    EXPECT_EQ(load.value()->name(), "deadSound");
    EXPECT_DOUBLE_EQ(load.value()->length(), 0.05);
    const SoundClipLoad missing = load_wav_file(dir / "absent.wav");
    EXPECT_NE(missing.error().find("cannot read"), std::string::npos);

    // Has the right RIFF and WAVE tags, but ends after a chunk name with no size.
    std::ofstream(dir / "broken.wav") << "RIFF????WAVEjunk";
    std::ofstream(dir / "notes.txt") << "not a sound";
    SoundLibrary& library = sound_library();
    library.clear();
    // The text file is neither loaded nor reported; only the broken WAV counts as refused.
    const auto refused = library.load_folder(dir);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("sound \"broken\""), std::string::npos) << refused[0];
    EXPECT_EQ(library.size(), 1u);
    EXPECT_NE(library.find("deadSound"), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
