/*
 * Turns WAVE data, or a computed tone or silence, into 16-bit clips and stores clips by name. A
 * file is read whole by `load_file_with`, which hands the bytes to a parser picked by extension;
 * `parse_wav` walks the chunks with a bounds-checked `Reader`, validates the format and then
 * converts each sample. Problems in a file come back as a message in the outcome. `load_folder`
 * runs this path for a directory and puts the good clips in the library.
 */
#include "engine/audio/sound_clip.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

namespace engine {

SoundClip::SoundClip(std::string name, int channels, int sample_rate, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, kMaxChannels)),
      sample_rate_(std::clamp(sample_rate, kMinSampleRate, kMaxSampleRate)),
      samples_(std::move(samples)) {
    // Uses the clamped channel count, so it is at least 1 here. With 2 channels, 7 samples are cut
    // to 6, and `frame_count` divides evenly.
    samples_.resize(samples_.size() - samples_.size() % std::size_t(channels_));
}

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::size_t frames_for(double seconds, int sample_rate) {
    // Written as a negation so that NaN also gives 0 frames. Infinity is cut to `kMaxSeconds`
    // below, before the cast, which keeps the result in range; 0.5 s at 44100 Hz gives 22050
    // frames.
    if (!(seconds > 0)) return 0;
    return std::size_t(std::min(seconds, SoundClip::kMaxSeconds) * sample_rate);
}

}  // namespace

std::shared_ptr<SoundClip> SoundClip::tone(std::string name, double frequency, double seconds,
                                           int sample_rate, double amplitude) {
    // Clamped before use, although the constructor clamps too: the frame count and the sine must
    // be computed with the rate the clip will report.
    sample_rate = std::clamp(sample_rate, kMinSampleRate, kMaxSampleRate);
    const std::size_t frames = frames_for(seconds, sample_rate);
    // The peak is at most 32767, so the rounded sine fits in 16 bits on both sides of zero.
    const double a = std::isfinite(amplitude) ? std::clamp(amplitude, 0.0, 1.0) * 32767.0 : 0.0;
    const double f = std::isfinite(frequency) ? frequency : 0.0;
    std::vector<int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = int16_t(std::lround(a * std::sin(kTwoPi * f * double(i) / sample_rate)));
    return std::make_shared<SoundClip>(std::move(name), 1, sample_rate, std::move(samples));
}

std::shared_ptr<SoundClip> SoundClip::silence(std::string name, double seconds, int sample_rate) {
    sample_rate = std::clamp(sample_rate, kMinSampleRate, kMaxSampleRate);
    return std::make_shared<SoundClip>(std::move(name), 1, sample_rate,
                                       std::vector<int16_t>(frames_for(seconds, sample_rate)));
}

namespace {

/// Reads little-endian fields from a byte span without ever reading past its end.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    std::size_t remaining() const { return bytes_.size() - at_; }
    std::size_t position() const { return at_; }
    bool skip(std::size_t n) {
        // Compared with what is left rather than by adding to `at_`, so a huge `n` cannot wrap
        // around.
        if (n > remaining()) return false;
        at_ += n;
        return true;
    }
    std::optional<uint32_t> u32() { return read<4>(); }
    std::optional<uint16_t> u16() {
        auto v = read<2>();
        return v ? std::optional<uint16_t>(uint16_t(*v)) : std::nullopt;
    }
    // Moves on only when the tag matches, so a caller can try one tag after another at the same
    // place.
    bool tag(const char (&expected)[5]) {
        if (remaining() < 4 || std::memcmp(bytes_.data() + at_, expected, 4) != 0) return false;
        at_ += 4;
        return true;
    }
    // Does no check of its own: the caller must have made sure that `n` is at most `remaining()`.
    std::span<const uint8_t> take(std::size_t n) {
        auto s = bytes_.subspan(at_, n);
        at_ += n;
        return s;
    }

private:
    template <int N>
    std::optional<uint32_t> read() {
        if (remaining() < N) return std::nullopt;
        uint32_t v = 0;
        // The first byte is the lowest: 0x44 then 0xAC gives 0xAC44, which is 44100. Shifting
        // keeps this independent of the machine's byte order.
        for (int i = 0; i < N; ++i) v |= uint32_t(bytes_[at_ + i]) << (8 * i);
        at_ += N;
        return v;
    }
    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
};

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct Format {
    uint16_t encoding = 0;
    uint16_t channels = 0;
    uint32_t sample_rate = 0;
    uint16_t block_align = 0;
    uint16_t bits = 0;
};

// Returns an empty string for a format that can be read. `parse_wav` and `sample_at` rely on it:
// accepted samples are 1 to 4 bytes wide, so the width is never a zero divisor.
std::string check_format(const Format& f) {
    if (f.encoding != kFormatPcm && f.encoding != kFormatFloat)
        return "encoding " + std::to_string(f.encoding) +
               " is not read (only integer PCM and 32-bit float; compressed formats are not read "
               "from WAVE files, Ogg Vorbis is read from .ogg files)";
    if (f.channels < 1 || f.channels > SoundClip::kMaxChannels)
        return std::to_string(f.channels) + " channels (1 to 8 are read)";
    if (f.sample_rate < uint32_t(SoundClip::kMinSampleRate) ||
        f.sample_rate > uint32_t(SoundClip::kMaxSampleRate))
        return "sample rate " + std::to_string(f.sample_rate) + " Hz is outside 1000 to 384000";
    const bool int_ok = f.encoding == kFormatPcm &&
                        (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool float_ok = f.encoding == kFormatFloat && f.bits == 32;
    if (!int_ok && !float_ok) return std::to_string(f.bits) + " bits per sample is not read";
    // Samples must be packed without padding: 2 channels of 24 bits need a block of 6 bytes.
    if (f.block_align != f.channels * (f.bits / 8))
        return "block size " + std::to_string(f.block_align) + " does not match " +
               std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
    return {};
}

// Takes the reader by value, so reading fields here does not move the caller's copy. The byte rate
// has to be present but its value is not used.
std::string read_format(Reader chunk, Format& f) {
    auto encoding = chunk.u16();
    auto channels = chunk.u16();
    auto rate = chunk.u32();
    auto byte_rate = chunk.u32();
    auto align = chunk.u16();
    auto bits = chunk.u16();
    if (!encoding || !channels || !rate || !byte_rate || !align || !bits)
        return "the format chunk is too short";
    f = {*encoding, *channels, *rate, *align, *bits};
    if (f.encoding == kFormatExtensible) {
        // cbSize, valid bits, channel mask, then the sub-format whose first two bytes are the code.
        auto extra = chunk.u16();
        // The 22 bytes are 2 for the valid bits, 4 for the channel mask and 16 for the sub-format;
        // skipping 6 lands on the sub-format.
        if (!extra || *extra < 22 || !chunk.skip(6)) return "the extensible format chunk is too short";
        auto sub = chunk.u16();
        if (!sub) return "the extensible format chunk is too short";
        f.encoding = *sub;
    }
    return check_format(f);
}

// `p` must have `bits / 8` readable bytes and `f` must have passed `check_format`. Wider integers
// keep their top 16 bits and lose the rest without rounding.
int16_t sample_at(const uint8_t* p, const Format& f) {
    switch (f.bits) {
        // 8-bit WAVE samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        case 8: return int16_t((int(p[0]) - 128) * 256);
        case 16: return int16_t(uint16_t(p[0] | (p[1] << 8)));
        case 24: return int16_t(uint16_t(p[1] | (p[2] << 8)));
        default: break;
    }
    // Just the 32-bit formats get this far, so the encoding decides between float and integer.
    if (f.encoding == kFormatFloat) {
        float v;
        const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) return 0;
        // Clamping first keeps loud samples from overflowing: 1.0 and 2.5 both give 32767, and
        // -1.0 gives -32767.
        return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    return int16_t(uint16_t(p[2] | (p[3] << 8)));
}

SoundClipLoad fail(const std::string& name, const std::string& why) {
    return SoundClipLoad::failure("sound \"" + name + "\": " + why);
}

}  // namespace

SoundClipLoad parse_wav(std::span<const uint8_t> bytes, std::string name) {
    if (bytes.size() > kMaxSoundFileBytes)
        return fail(name, "file of " + std::to_string(bytes.size()) + " bytes exceeds the limit of " +
                              std::to_string(kMaxSoundFileBytes));
    Reader r(bytes);
    if (!r.tag("RIFF") || !r.u32() || !r.tag("WAVE")) return fail(name, "not a RIFF/WAVE file");
    std::optional<Format> format;
    // Eight bytes are a tag and a size, so the `u32` below has a value whichever branch consumed
    // the tag.
    while (r.remaining() >= 8) {
        const bool is_fmt = r.tag("fmt ");
        const bool is_data = !is_fmt && r.tag("data");
        if (!is_fmt && !is_data) r.skip(4);
        const uint32_t size = *r.u32();
        // This check is what makes the unchecked `take` below stay inside the file.
        if (size > r.remaining()) return fail(name, "a chunk runs past the end of the file");
        Reader chunk(r.take(size));
        // The result is ignored on purpose: a missing pad byte at the very end of the file is
        // accepted.
        if (size % 2 == 1) r.skip(1);  // chunks are padded to even sizes
        if (is_fmt) {
            Format f;
            if (std::string why = read_format(chunk, f); !why.empty()) return fail(name, why);
            format = f;
        } else if (is_data) {
            if (!format) return fail(name, "the data chunk comes before the format chunk");
            const std::size_t width = format->bits / 8u;
            // Rounds down, so 10 data bytes of 24-bit sound give 3 samples and the last byte is
            // dropped.
            const std::size_t count = size / width;
            std::vector<int16_t> samples(count);
            const uint8_t* p = chunk.take(count * width).data();
            for (std::size_t i = 0; i < count; ++i) samples[i] = sample_at(p + i * width, *format);
            auto clip = std::make_shared<SoundClip>(std::move(name), format->channels,
                                                    int(format->sample_rate), std::move(samples));
            // `name` has been moved into the clip by now, so the message takes it from there.
            if (clip->length() > SoundClip::kMaxSeconds)
                return fail(clip->name(), "longer than " + std::to_string(int(SoundClip::kMaxSeconds)) +
                                              " seconds");
            // The first data chunk settles the result; chunks after it are not looked at.
            return SoundClipLoad::success(std::move(clip));
        }
    }
    return fail(name, format ? "no data chunk" : "no format chunk");
}

namespace {

using Parser = SoundClipLoad (*)(std::span<const uint8_t>, std::string);

SoundClipLoad load_file_with(const std::filesystem::path& path, std::string name, Parser parse) {
    if (name.empty()) name = path.stem().string();
    std::error_code ec;
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    // The parsers check again because they can be called with bytes directly.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return fail(name, "cannot read " + path.string() + ": " + ec.message());
    if (size > kMaxSoundFileBytes)
        return fail(name, path.string() + " is " + std::to_string(size) + " bytes, over the limit of " +
                              std::to_string(kMaxSoundFileBytes));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return fail(name, "cannot read " + path.string());
    return parse(bytes, std::move(name));
}

// The match is exact, so a file ending in ".OGG" does not count as Ogg here.
bool is_ogg_path(const std::filesystem::path& path) { return path.extension() == ".ogg"; }

}  // namespace

SoundClipLoad load_wav_file(const std::filesystem::path& path, std::string name) {
    return load_file_with(path, std::move(name), parse_wav);
}

SoundClipLoad load_sound_file(const std::filesystem::path& path, std::string name) {
    return load_file_with(path, std::move(name), is_ogg_path(path) ? parse_ogg : parse_wav);
}

void SoundLibrary::add(std::shared_ptr<SoundClip> clip) {
    if (!clip || clip->name().empty() || clip->name().size() > kMaxName) {
        log::warn(log::str("a sound clip needs a name of 1 to ", kMaxName, " characters"));
        return;
    }
    // The key is read before the assignment empties `clip`. Holders of a replaced clip keep it
    // alive through their own pointers.
    clips_[clip->name()] = std::move(clip);
}

std::shared_ptr<SoundClip> SoundLibrary::find(std::string_view name) const {
    // The map's transparent comparator allows this lookup without building a `std::string`.
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> SoundLibrary::load_folder(const std::filesystem::path& folder) {
    std::vector<std::string> refused;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return {"sound folder " + folder.string() + ": " + ec.message()};
    std::size_t seen = 0;
    for (const auto& entry : it) {
        const auto& path = entry.path();
        if (!entry.is_regular_file(ec) || (path.extension() != ".wav" && !is_ogg_path(path)))
            continue;
        // Counts files with a matching extension, including those refused later. Directory order
        // is unspecified, so which files fall past the limit is too.
        if (++seen > kMaxFiles) {
            refused.push_back("sound folder " + folder.string() + ": more than " +
                              std::to_string(kMaxFiles) + " files; the rest are not read");
            break;
        }
        SoundClipLoad load = load_sound_file(path);
        if (load.ok()) add(std::move(load).value());
        else refused.push_back(load.error());
    }
    return refused;
}

SoundLibrary& sound_library() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static SoundLibrary library;
    return library;
}

}  // namespace engine
