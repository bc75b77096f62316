/*
 * Turns each call into an entry of a bounded event log that can be queried afterwards. Clip names
 * of running voices are kept apart from the log, so a stop can still name its clip after the start
 * entry was dropped or cleared.
 */
#include "engine/audio/audio_backend.hpp"

#include <algorithm>

namespace engine {

void HeadlessAudioBackend::record(Event e) {
    events_.push_back(std::move(e));
    if (events_.size() > kMaxEvents) events_.pop_front();
}

void HeadlessAudioBackend::start(const VoiceStart& voice, const SoundClip&) {
    live_clips_[voice.id.value] = voice.clip;
    record({Kind::start, voice});
}

void HeadlessAudioBackend::stop(VoiceId voice) {
    VoiceStart v;
    v.id = voice;
    // An id that is not running is still recorded as a stop, with an empty clip name.
    if (auto it = live_clips_.find(voice.value); it != live_clips_.end()) {
        v.clip = std::move(it->second);
        live_clips_.erase(it);
    }
    record({Kind::stop, v});
}

void HeadlessAudioBackend::set_paused(bool paused) {
    record({paused ? Kind::pause : Kind::resume, {}});
}

std::vector<VoiceStart> HeadlessAudioBackend::started() const {
    std::vector<VoiceStart> out;
    for (const Event& e : events_)
        if (e.kind == Kind::start) out.push_back(e.voice);
    return out;
}

// Counts only entries still in the log, so starts that were dropped or cleared are missing.
int HeadlessAudioBackend::start_count(const std::string& clip) const {
    return int(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
        return e.kind == Kind::start && e.voice.clip == clip;
    }));
}

}  // namespace engine
