#include "engine/audio/audio_backend.hpp"

#include <algorithm>

namespace engine {

void HeadlessAudioBackend::start(const VoiceStart& voice, const SoundClip&) {
    events_.push_back({Kind::start, voice});
}

void HeadlessAudioBackend::stop(VoiceId voice) {
    VoiceStart v;
    v.id = voice;
    for (const Event& e : events_)
        if (e.kind == Kind::start && e.voice.id == voice) v.clip = e.voice.clip;
    events_.push_back({Kind::stop, v});
}

void HeadlessAudioBackend::set_paused(bool paused) {
    events_.push_back({paused ? Kind::pause : Kind::resume, {}});
}

std::vector<VoiceStart> HeadlessAudioBackend::started() const {
    std::vector<VoiceStart> out;
    for (const Event& e : events_)
        if (e.kind == Kind::start) out.push_back(e.voice);
    return out;
}

int HeadlessAudioBackend::start_count(const std::string& clip) const {
    return int(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
        return e.kind == Kind::start && e.voice.clip == clip;
    }));
}

}  // namespace engine
