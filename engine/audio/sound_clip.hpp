#pragma once
#include "engine/core/outcome.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A sound held in memory as 16-bit samples, channels interleaved. Clips are shared between
/// sources through `std::shared_ptr` and never change after they are made.
class SoundClip {
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 384000;
    /// Longest sound kept, in seconds (a tone asked longer is cut to it).
    static constexpr double kMaxSeconds = 600.0;

    /// `samples` holds `channels` values per frame; a trailing partial frame is dropped.
    /// Channels and rate outside the limits are brought to the nearest limit.
    SoundClip(std::string name, int channels, int sample_rate, std::vector<int16_t> samples);

    /// A sine tone of `frequency` hertz, `seconds` long, mono, `amplitude` 0..1.
    static std::shared_ptr<SoundClip> tone(std::string name, double frequency, double seconds,
                                           int sample_rate = 44100, double amplitude = 0.5);
    /// Silence, `seconds` long, mono.
    static std::shared_ptr<SoundClip> silence(std::string name, double seconds,
                                              int sample_rate = 44100);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sample_rate() const { return sample_rate_; }
    std::size_t frame_count() const { return samples_.size() / std::size_t(channels_); }
    /// Seconds at pitch 1.
    double length() const { return double(frame_count()) / double(sample_rate_); }
    const std::vector<int16_t>& samples() const { return samples_; }

private:
    std::string name_;
    int channels_;
    int sample_rate_;
    std::vector<int16_t> samples_;
};

/// A clip read from a sound file, or the message saying what is wrong with the file.
using SoundClipLoad = Outcome<std::shared_ptr<SoundClip>>;

/// Largest sound file read, in bytes.
inline constexpr std::size_t kMaxSoundFileBytes = 64u * 1024u * 1024u;

/// Reads a RIFF/WAVE file from memory: integer PCM of 8, 16, 24 or 32 bits, or 32-bit float,
/// 1 to 8 channels. Other encodings (compressed ones inside a WAVE file), truncated or
/// inconsistent chunks, and sizes beyond the limits are refused with a message.
SoundClipLoad parse_wav(std::span<const uint8_t> bytes, std::string name);
/// Reads a WAVE file; the clip is named `name`, or after the file's stem when empty.
SoundClipLoad load_wav_file(const std::filesystem::path& path, std::string name = {});
/// Reads an Ogg Vorbis file from memory into 16-bit samples, with the limits of `parse_wav`
/// (file size, 1 to 8 channels, sample rate, length). A file that is cut short, is not whole
/// Ogg pages, or does not decode is refused with a message.
/// Only for the game's own assets: the decoder underneath is not safe on hostile streams.
SoundClipLoad parse_ogg(std::span<const uint8_t> bytes, std::string name);
/// Reads a ".ogg" file as Ogg Vorbis and any other file as WAVE; the clip is named `name`, or
/// after the file's stem when empty.
SoundClipLoad load_sound_file(const std::filesystem::path& path, std::string name = {});

/// Sound clips by name, for scene files and code that name sounds. Process-wide, like every
/// asset store.
class SoundLibrary {
public:
    static constexpr std::size_t kMaxName = 128;
    /// Most files read from one folder.
    static constexpr std::size_t kMaxFiles = 4096;

    /// Adds a clip under its name (replacing one of that name); refused, with a diagnostic line,
    /// without a name or with an overlong one.
    void add(std::shared_ptr<SoundClip> clip);
    std::shared_ptr<SoundClip> find(std::string_view name) const;
    std::size_t size() const { return clips_.size(); }
    void clear() { clips_.clear(); }
    /// Reads every ".wav" and ".ogg" file directly in `folder`, each named after its stem. Returns the
    /// messages of the files that were refused (the others are added).
    std::vector<std::string> load_folder(const std::filesystem::path& folder);

private:
    std::map<std::string, std::shared_ptr<SoundClip>, std::less<>> clips_;
};

/// The process-wide sound library.
SoundLibrary& sound_library();

}  // namespace engine
