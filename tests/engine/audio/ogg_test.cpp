/*
 * Gives the Ogg Vorbis loader real fixture files, damaged copies and made-up bytes, and checks the
 * decoded clip or the wording of the refusal. read_bytes() brings a fixture into memory so that a
 * test can cut or alter it before parse_ogg() sees it. The folder test goes through the shared
 * SoundLibrary, which has to keep the good file and report the bad one.
 */
#include "engine/audio/audio.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

// Without LONGSHOT_SOURCE_DIR the path is relative, so the tests must then run from the source
// root.
std::filesystem::path fixtures() {
    const char* root = std::getenv("LONGSHOT_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "tests/engine/audio/fixtures";
}

// A file that cannot be opened gives an empty vector and no error, so callers that cut the bytes
// check the size first.
Bytes read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OggTest, DecodesMonoAndStereoClips) {
    struct Case {
        const char* file;
        int channels;
        int rate;
        std::size_t frames;
    } cases[] = {
        {"tone.ogg", 1, 22050, 4410},         // 0.2 s of a 440 Hz sine
        {"wind_stereo.ogg", 2, 44100, 22050},  // 0.5 s, two sines
    };
    for (const Case& c : cases) {
        const SoundClipLoad load = load_sound_file(fixtures() / c.file);
        ASSERT_TRUE(load.ok()) << load.error();
        const SoundClip& clip = *load.value();
        EXPECT_EQ(clip.channels(), c.channels) << c.file;
        EXPECT_EQ(clip.sample_rate(), c.rate) << c.file;
        EXPECT_EQ(clip.frame_count(), c.frames) << c.file;
        // samples() counts every channel: 22050 stereo frames make 44100 values.
        EXPECT_EQ(clip.samples().size(), c.frames * std::size_t(c.channels)) << c.file;
        // The sine is loud: a decoder giving silence or noise-free zeros would fail here.
        int16_t peak = 0;
        // Only the positive side is scanned, which is enough for a sine; 16000 is a little under
        // half of the 16-bit maximum, 32767.
        for (int16_t s : clip.samples()) peak = std::max<int16_t>(peak, s);
        EXPECT_GT(peak, 16000) << c.file;
    }
}

TEST(OggTest, RefusesCutOrForeignBytes) {
    const Bytes whole = read_bytes(fixtures() / "tone.ogg");
    // Keeps the 200-byte cut and the edits at bytes 30 to 39 inside the file.
    ASSERT_GT(whole.size(), 1000u);
    const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 2 / 3));
    const Bytes headers_only(whole.begin(), whole.begin() + 200);
    Bytes garbage(3000);
    // A fixed formula gives the same bytes on every run: 7, 138, 13 and so on.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
    Bytes ogg_garbage = garbage;
    // With the tag in front, the bytes get past the "not an Ogg Vorbis file" refusal and must fail
    // later, as cut short.
    std::copy_n("OggS", 4, ogg_garbage.begin());
    Bytes wrong_body = whole;  // whole pages, but the stream header is not Vorbis
    // XOR with a nonzero value is sure to change each of the ten bytes, whatever the fixture holds
    // there.
    for (std::size_t i = 30; i < 40; ++i) wrong_body[i] ^= 0x5A;  // inside the first page
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "not an Ogg Vorbis file"},
        {"garbage", garbage, "not an Ogg Vorbis file"},
        {"garbage after a capture tag", ogg_garbage, "cut short"},
        {"cut at two thirds", cut, "cut short"},
        {"cut inside the headers", headers_only, "cut short"},
        {"damaged stream header", wrong_body, "not a readable Ogg Vorbis stream"},
    };
    for (const Case& c : cases) {
        const SoundClipLoad load = parse_ogg(c.bytes, "shot");
        EXPECT_FALSE(load.ok()) << c.what;
        EXPECT_NE(load.error().find(c.message), std::string::npos) << c.what << ": " << load.error();
        EXPECT_NE(load.error().find("sound \"shot\""), std::string::npos) << load.error();
    }
}

TEST(OggTest, FolderLoadingPicksUpOggFiles) {
    const auto dir = std::filesystem::temp_directory_path() / "longshot_ogg_test";
    // Files left by an earlier run would be loaded too and upset the counts below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(fixtures() / "tone.ogg", dir / "birdCall.ogg");
    const Bytes whole = read_bytes(fixtures() / "tone.ogg");
    // The unnamed stream closes at the end of this statement, so the half file is fully written
    // before load_folder() reads it.
    std::ofstream(dir / "torn.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), std::streamsize(whole.size() / 2));
    SoundLibrary& library = sound_library();
    library.clear();
    const auto refused = library.load_folder(dir);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("sound \"torn\""), std::string::npos) << refused[0];
    ASSERT_NE(library.find("birdCall"), nullptr);
    EXPECT_EQ(library.find("birdCall")->sample_rate(), 22050);
    EXPECT_EQ(library.size(), 1u);
    library.clear();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
