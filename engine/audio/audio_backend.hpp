#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace engine {

class SoundClip;

/// Names one playing sound (a voice) between the audio subsystem and its backend.
struct VoiceId {
    uint32_t value = 0;
    friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

/// What a voice plays, as the backend is told when it starts.
struct VoiceStart {
    VoiceId id;
    std::string clip;
    std::string source;  ///< name of the source's scene object
    float volume = 1.0f;  ///< 0..1, mute and one-shot scale included
    float pitch = 1.0f;
    bool loop = false;
    bool one_shot = false;
};

/// The output behind the audio subsystem: a sound device on the desktop, a recorder headless.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// A voice starts; `clip` outlives the voice.
    virtual void start(const VoiceStart& voice, const SoundClip& clip) = 0;
    /// A voice ends, stopped or played out.
    virtual void stop(VoiceId voice) = 0;
    /// Each frame, for every live voice: its current volume and pitch.
    virtual void update(VoiceId /*voice*/, float /*volume*/, float /*pitch*/) {}
    /// The global pause: output holds (true) or goes on (false).
    virtual void set_paused(bool paused) = 0;
};

/// Plays nothing and records what it was asked to, for tests and headless runs. A long run
/// keeps the latest `kMaxEvents` events.
class HeadlessAudioBackend : public AudioBackend {
public:
    static constexpr std::size_t kMaxEvents = 65536;

    enum class Kind { start, stop, pause, resume };
    struct Event {
        Kind kind;
        VoiceStart voice;  ///< for stops only `voice.id` (and the clip) are filled
    };

    void start(const VoiceStart& voice, const SoundClip& clip) override;
    void stop(VoiceId voice) override;
    void set_paused(bool paused) override;

    const std::deque<Event>& events() const { return events_; }
    /// Every voice started so far, in order.
    std::vector<VoiceStart> started() const;
    /// How many voices of the clip named `clip` were started.
    int start_count(const std::string& clip) const;
    void clear() { events_.clear(); }

private:
    void record(Event e);
    std::deque<Event> events_;
    std::map<uint32_t, std::string> live_clips_;
};

}  // namespace engine
