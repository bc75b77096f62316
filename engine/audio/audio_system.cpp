/*
 * Keeps the voices of one world in step with an output backend. `start` announces a voice and
 * appends it to the list, `frame` moves positions forward and drops voices that have run out, and
 * `stop` tells the backend before erasing the entry. A voice shares ownership of its clip but
 * holds its source through a handle, so a source that has gone is noticed in the next `frame`.
 */
#include "engine/audio/audio_system.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/audio/sound_clip.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Float sums of frame times must not keep a clip alive one frame past its exact length.
constexpr double kEndTolerance = 1e-9;
}  // namespace

Audio::Audio(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>()) {}

void Audio::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    backend_->set_paused(paused);
}

HeadlessAudioBackend* Audio::recorder() {
    return dynamic_cast<HeadlessAudioBackend*>(backend_.get());
}

void Audio::set_backend(std::unique_ptr<AudioBackend> backend) {
    // The new output starts silent: voices of the old one are not carried over.
    for (const Voice& v : voices_) backend_->stop(v.id);
    voices_.clear();
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
    // A held pause is repeated here, because `set_paused` returns early when its value does not
    // change.
    if (paused_) backend_->set_paused(true);
}

float Audio::volume_of(const AudioSource& s, const Voice& v) {
    return s.mute ? 0.0f : s.volume() * v.volume_scale;
}

VoiceId Audio::start(AudioSource& source, std::shared_ptr<SoundClip> clip, float volume_scale,
                     bool one_shot) {
    if (!clip || paused_) return {};
    // A NaN or infinite scale becomes 0 and a negative one is raised to 0; values above 1 pass
    // through.
    const float scale = std::isfinite(volume_scale) ? std::max(0.0f, volume_scale) : 0.0f;
    Voice v{VoiceId{++last_id_}, Handle<AudioSource>(source), std::move(clip), scale, one_shot,
            source.time().frame_count()};
    VoiceStart info{v.id,       v.clip->name(),          source.object().name(),
                    volume_of(source, v), source.pitch(), !one_shot && source.loop, one_shot};
    backend_->start(info, *v.clip);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Audio::stop(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    // The backend hears first, while the voice (and so its clip) is still held.
    backend_->stop(voice);
    voices_.erase(it);
}

void Audio::stop_all(const AudioSource& source) {
    // The ids are gathered first because `stop` erases from `voices_`, which would invalidate the
    // iterators of a loop over it.
    std::vector<VoiceId> ids;
    for (const Voice& v : voices_)
        if (v.source.get() == &source) ids.push_back(v.id);
    for (VoiceId id : ids) stop(id);
}

const Audio::Voice* Audio::find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

bool Audio::is_playing(VoiceId voice) const { return voice.value != 0 && find(voice) != nullptr; }

bool Audio::has_voices(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source.get() == &source; });
}

double Audio::position(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->position : 0.0;
}

void Audio::frame(World& world) {
    const uint64_t now = world.time().frame_count();
    const double dt = world.time().real_delta();
    std::vector<VoiceId> ended;
    for (Voice& v : voices_) {
        const AudioSource* s = v.source.get();
        if (!s) {
            ended.push_back(v.id);
            continue;
        }
        // A voice started in frame 10 first moves in frame 11. The lost-source check above runs
        // even during a pause.
        if (paused_ || v.start_frame >= now) continue;
        v.position += dt * s->pitch();
        const double length = v.clip->length();
        if (v.position + kEndTolerance >= length) {
            // A looping clip of 1.0 s at position 1.25 goes on at 0.25. The length test keeps
            // `fmod` from dividing by zero, which would give NaN; an empty looping clip ends
            // instead.
            if (!v.one_shot && s->loop && length > 0) v.position = std::fmod(v.position, length);
            else ended.push_back(v.id);
        }
        backend_->update(v.id, volume_of(*s, v), s->pitch());
    }
    for (VoiceId id : ended) stop(id);
}

}  // namespace engine
