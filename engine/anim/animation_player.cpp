/*
 * Plays named clips on one object and blends the bones they move. A clip is held twice: as
 * declared in `clips_`, and as a playback state in `states_` with its named events bound to the
 * object. `advance` runs a frame: the animator acts first, the states move their time and append
 * crossed events to the caller's list, weights fade, a queued clip may start, and the blended pose
 * goes to the bones. `play` and `cross_fade` only change times, weights and targets, which the
 * next `advance` carries on. A changed set of clips makes the next pose look its bones up again.
 */
#include "engine/anim/animation_player.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/data/data.hpp"
#include "engine/render/render.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Shortest clip we time; a zero-length clip plays as an instant one instead of dividing by zero.
constexpr double kMinLength = 1e-6;
// A looping clip that wraps more often than this in one frame fires its events this many times.
constexpr double kMaxWrapsPerFrame = 16.0;

bool finite(double v) { return std::isfinite(v); }
}  // namespace

// Brings a clip from code or a scene file into the range the rest of the class relies on. A
// negative or non-finite length becomes 0 here, and `length()` lifts it to `kMinLength` wherever
// it is used.
AnimationState::AnimationState(AnimationClip clip) : clip_(std::move(clip)) {
    if (!finite(clip_.length) || clip_.length < 0.0) clip_.length = 0.0;
    // Scene files give the wrap mode as a number; an unknown one plays once.
    if (clip_.wrap != WrapMode::loop && clip_.wrap != WrapMode::clamp_forever) clip_.wrap = WrapMode::once;
    if (!std::isfinite(clip_.speed)) clip_.speed = 1.0f;
    // The events are taken out and put back one by one because the search in `insert_event` needs
    // a list that is already in time order.
    std::vector<AnimationEvent> events = std::move(clip_.events);
    clip_.events.clear();
    for (AnimationEvent& e : events) insert_event(std::move(e));
    for (BoneTrack& track : clip_.tracks) sort_keys(track);
}

void AnimationState::insert_event(AnimationEvent event) {
    const double t = event.normalized_time;
    // A time that is not finite counts as 0; 1.4 becomes 1.
    event.normalized_time = finite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    // Kept in time order (equal times in the order added) so a frame fires them in order.
    const auto after = std::upper_bound(
        clip_.events.begin(), clip_.events.end(), event.normalized_time,
        [](double at, const AnimationEvent& e) { return at < e.normalized_time; });
    clip_.events.insert(after, std::move(event));
}

double AnimationState::length() const { return std::max(clip_.length, kMinLength); }

// Places the time by hand. In a loop of 2 s, 5 becomes 1 and -0.5 becomes 1.5; in the other modes
// the same values are held at 2 and 0. A non-finite time is ignored.
void AnimationState::set_time(double seconds) {
    if (!finite(seconds)) return;
    time_ = clip_.wrap == WrapMode::loop ? std::fmod(seconds, length()) : seconds;
    if (time_ < 0.0) time_ += clip_.wrap == WrapMode::loop ? length() : 0.0;
    time_ = std::clamp(time_, 0.0, length());
    include_start_ = true;
}

void AnimationState::set_speed(float speed) {
    if (std::isfinite(speed)) clip_.speed = speed;
}

// Does nothing to a state that already plays, which is why `play` or `cross_fade` can be called
// again each frame without rewinding the clip.
void AnimationState::start() {
    if (playing_) return;
    playing_ = true;
    // Backwards playback starts from the end.
    time_ = clip_.speed < 0.0f ? length() : 0.0;
    include_start_ = true;
}

// Also clears `ended_weight_`, so a stopped clip has no part in the pose, not even in the frame it
// ended.
void AnimationState::stop() {
    playing_ = false;
    ended_weight_ = 0.0f;
    weight_ = target_weight_ = fade_rate_ = 0.0f;
    time_ = 0.0;
    include_start_ = true;
}

void AnimationState::fade_to(float target, double seconds) {
    target_weight_ = target;
    // The full range per fade time, whatever the weight now: a cross-fade repeated every frame
    // (a character re-asking for its run clip) still completes within the fade time.
    fade_rate_ = seconds > 0.0 ? static_cast<float>(1.0 / seconds) : 0.0f;
    if (seconds <= 0.0) weight_ = target;
}

void AnimationState::advance_weight(double dt) {
    if (!playing_) return;
    weight_ = move_towards(weight_, target_weight_, static_cast<float>(fade_rate_ * dt));
    // Both values are tested because a clip just starting to fade in also has weight 0, but its
    // target is above 0 and it must go on.
    if (weight_ <= 0.0f && target_weight_ <= 0.0f) stop();
}

void AnimationState::advance(double dt, std::vector<std::function<void()>>& fired) {
    // Cleared before the early return, so an ended clip adds its last pose in one frame only.
    ended_weight_ = 0.0f;
    if (!playing_ || dt <= 0.0) return;
    const double len = length();
    const double from = time_;
    // Left unwrapped for a loop so that `collect_events` can see a pass over the end: in a 2 s
    // loop, 1.9 plus 0.3 is 2.2 here and is stored as 0.2 further down.
    double to = from + dt * clip_.speed;
    if (clip_.wrap != WrapMode::loop) to = std::clamp(to, 0.0, len);
    // A loop's unwrapped position is bounded so a tiny clip in a long frame stays cheap.
    if (clip_.wrap == WrapMode::loop)
        to = std::clamp(to, from - kMaxWrapsPerFrame * len, from + kMaxWrapsPerFrame * len);
    collect_events(from, to, fired);
    // This frame's end is the next frame's start, and an event exactly there has just fired;
    // without this it would fire twice.
    include_start_ = false;

    if (clip_.wrap == WrapMode::loop) {
        time_ = std::fmod(to, len);
        // `fmod` keeps the sign of its first argument, so a loop played backwards past 0 needs one
        // length added: -0.2 in a 2 s loop becomes 1.8.
        if (time_ < 0.0) time_ += len;
        return;
    }
    time_ = to;
    const bool at_end = clip_.speed >= 0.0f ? to >= len : to <= 0.0;
    // A `clamp_forever` clip does not end here: it stays playing at its last time, so its pose
    // holds and clips queued behind it wait.
    if (at_end && clip_.wrap == WrapMode::once) {
        // An ended clip rests at its end, so code that waits for a late normalised time sees it.
        ended_weight_ = weight_;
        playing_ = false;
        weight_ = target_weight_ = fade_rate_ = 0.0f;
    }
}

// Appends the actions of the events between `from` and `to` in the order playback meets them. They
// are not called here, since an action may add or stop clips while `AnimationPlayer::advance` is
// still looping over the states.
void AnimationState::collect_events(double from, double to,
                                    std::vector<std::function<void()>>& fired) const {
    if (clip_.events.empty() || from == to) return;
    const double len = length();
    const bool forward = to > from;
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    // The start is left out and the end counted, except that a time just placed or started counts
    // as well.
    const auto crossed = [&](double at) {
        if (forward) return (at > from || (include_start_ && at == from)) && at <= to;
        return (at < from || (include_start_ && at == from)) && at >= to;
    };
    // Cycles number the passes of a loop on the unwrapped time line. With a length of 2, going
    // from 1.9 to 2.1 covers cycles 0 and 1, and an event at 0 is met in cycle 1 at 2.0.
    const double first_cycle = clip_.wrap == WrapMode::loop ? std::floor(lo / len) : 0.0;
    const double last_cycle = clip_.wrap == WrapMode::loop ? std::floor(hi / len) : 0.0;
    const auto visit = [&](double cycle, const AnimationEvent& e) {
        if (crossed((cycle + e.normalized_time) * len) && e.action) fired.push_back(e.action);
    };
    if (forward) {
        for (double c = first_cycle; c <= last_cycle; c += 1.0)
            for (const AnimationEvent& e : clip_.events) visit(c, e);
    } else {
        for (double c = last_cycle; c >= first_cycle; c -= 1.0)
            for (auto it = clip_.events.rbegin(); it != clip_.events.rend(); ++it) visit(c, *it);
    }
}

// The declared clip is kept without bound actions, and the state gets the bound copy. Replacing a
// clip overwrites its state, so its time, weight and playing flag start afresh.
void AnimationPlayer::add_clip(AnimationClip clip) {
    const auto same = [&](const AnimationClip& c) { return c.name == clip.name; };
    if (auto it = std::find_if(clips_.begin(), clips_.end(), same); it != clips_.end()) *it = clip;
    else clips_.push_back(clip);
    AnimationState fresh(bound(std::move(clip)));
    // The new state has no bone slots yet, and `apply_pose` indexes them by track, so they must be
    // bound again before the next pose.
    bones_bound_ = false;
    if (AnimationState* existing = find(fresh.name())) {
        *existing = std::move(fresh);
        return;
    }
    states_.push_back(std::move(fresh));
}

// An action set in code wins over the operation name. The lambda keeps a handle rather than a
// pointer, so an event that runs after its object is gone does nothing.
AnimationEvent AnimationPlayer::bound(AnimationEvent event) const {
    if (!event.action && !event.operation.empty())
        event.action = [target = Handle<SceneObject>(object()), op = event.operation] {
            if (SceneObject* o = target.get()) send_operation(*o, op);
        };
    return event;
}

AnimationClip AnimationPlayer::bound(AnimationClip clip) const {
    for (AnimationEvent& e : clip.events) e = bound(std::move(e));
    return clip;
}

// Matches by name, so clips declared with the same name share one state, made from the first.
// Adding a state can move the others in memory; pointers from an earlier `find` must not be used
// afterwards.
void AnimationPlayer::sync_states() {
    for (const AnimationClip& c : clips_) {
        const bool has_state = std::any_of(states_.begin(), states_.end(),
                                           [&](const AnimationState& s) { return s.name() == c.name; });
        if (!has_state) {
            states_.emplace_back(bound(c));
            bones_bound_ = false;
        }
    }
}

bool AnimationPlayer::add_event(std::string_view clip, AnimationEvent event) {
    // Looked up before the event joins `clips_`: the lookup may create the state from the declared
    // clip, which would then hold the event already and get it a second time below.
    AnimationState* s = find_or_log(clip, "add an event to");
    if (!s) return false;
    for (AnimationClip& c : clips_)
        if (c.name == clip) c.events.push_back(event);
    s->insert_event(bound(std::move(event)));
    return true;
}

AnimationState* AnimationPlayer::find(std::string_view name) {
    // Clips declared by a scene file before the component was created get their state here.
    if (states_.size() < clips_.size()) sync_states();
    for (AnimationState& s : states_)
        if (s.name() == name) return &s;
    return nullptr;
}

// Cannot create missing states, so a declared clip is unknown to the const queries until a
// non-const lookup, `on_create` or a pose has synced it.
const AnimationState* AnimationPlayer::find(std::string_view name) const {
    for (const AnimationState& s : states_)
        if (s.name() == name) return &s;
    return nullptr;
}

AnimationState* AnimationPlayer::find_or_log(std::string_view name, std::string_view action) {
    AnimationState* s = find(name);
    if (!s)
        log::warn(log::str("AnimationPlayer on '", object().name(), "': cannot ", action,
                           " clip '", name, "': no such clip"));
    return s;
}

bool AnimationPlayer::play(std::string_view name) {
    AnimationState* target = find_or_log(name, "play");
    if (!target) return false;
    // Stopping also rewinds the others and drops their weight at once. The queue is left as it is,
    // so queued clips still follow this one.
    for (AnimationState& s : states_)
        if (&s != target) s.stop();
    target->start();
    target->fade_to(1.0f, 0.0);
    clip_ = target->name();
    return true;
}

bool AnimationPlayer::play() {
    if (clip_.empty()) return false;
    return play(std::string_view(clip_));
}

// Weights move in a straight line: 0.1 s into a 0.4 s fade the old clip is at 0.75 and the new one
// at 0.25. A target that is itself fading out turns round from its present weight and keeps its
// time.
bool AnimationPlayer::cross_fade(std::string_view name, double fade_seconds) {
    if (!finite(fade_seconds) || fade_seconds <= 0.0) return play(name);
    AnimationState* target = find_or_log(name, "cross-fade to");
    if (!target) return false;
    for (AnimationState& s : states_)
        if (&s != target && s.is_playing()) s.fade_to(0.0f, fade_seconds);
    target->start();
    target->fade_to(1.0f, fade_seconds);
    clip_ = target->name();
    return true;
}

bool AnimationPlayer::play_queued(std::string_view name, QueueMode mode) {
    if (mode == QueueMode::play_now) return play(name);
    if (!find_or_log(name, "queue")) return false;
    queue_.emplace_back(name);
    return true;
}

void AnimationPlayer::stop() {
    for (AnimationState& s : states_) s.stop();
    // Without this the next `advance` would find nothing playing and start the first queued clip.
    // The overload below stops a single clip and keeps the queue.
    queue_.clear();
}

void AnimationPlayer::stop(std::string_view name) {
    if (AnimationState* s = find(name)) s->stop();
}

bool AnimationPlayer::is_playing() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](const AnimationState& s) { return s.is_playing(); });
}

bool AnimationPlayer::is_playing(std::string_view name) const {
    const AnimationState* s = find(name);
    return s && s->is_playing();
}

bool AnimationPlayer::set_clip(std::string_view name) {
    if (!find_or_log(name, "make current")) return false;
    clip_ = std::string(name);
    return true;
}

double AnimationPlayer::normalized_time(std::string_view name) const {
    const AnimationState* s = find(name);
    return s ? s->normalized_time() : 0.0;
}

bool AnimationPlayer::set_speed(std::string_view name, float speed) {
    AnimationState* s = find_or_log(name, "set the speed of");
    if (!s) return false;
    s->set_speed(speed);
    return true;
}

void AnimationPlayer::advance(double dt, std::vector<std::function<void()>>& fired, BonePosing posing) {
    // A figure queued for destruction (swapped for another in the frame it appeared) has its
    // bones queued with it: there is nothing left to pose.
    if (object().is_destroyed()) return;
    // The order matters: the animator comes first so that its choice moves in this frame. Time
    // moves before weights, so a clip that ends keeps the weight it ended with. The queue follows
    // both, when ended and faded-out clips no longer count as playing, and the pose comes last to
    // show the result.
    drive_from_animator();
    for (AnimationState& s : states_) s.advance(dt, fired);
    for (AnimationState& s : states_) s.advance_weight(dt);
    start_queued();
    apply_pose(posing);
}

void AnimationPlayer::drive_from_animator() {
    if (!animator_found_) {
        // Looked up once: an animator is part of the character's make-up, not added in play.
        animator_found_ = true;
        if (Animator* a = object().get<Animator>()) animator_ = Handle<Animator>(*a);
    }
    if (Animator* a = animator_.get()) a->drive(*this);
}

// Gives each distinct path one entry in `bones_`, shared by all the clips that move it, and each
// state a list of slots in step with its tracks. A path without an object keeps its entry too, so
// it is warned about once per binding, and its tracks get slot -1.
void AnimationPlayer::bind_bones() {
    bones_bound_ = true;
    if (states_.size() < clips_.size()) sync_states();
    bones_.clear();
    has_tracks_ = false;
    for (AnimationState& s : states_) {
        s.bone_slots_.clear();
        for (const BoneTrack& track : s.clip().tracks) {
            has_tracks_ = true;
            const auto same = [&](const Bone& b) { return b.path == track.path; };
            auto it = std::find_if(bones_.begin(), bones_.end(), same);
            if (it == bones_.end()) {
                SceneObject* bone = track.path.empty() ? nullptr : object().find_child(track.path);
                if (!bone)
                    log::warn(log::str("AnimationPlayer on '", object().name(), "': clip '", s.name(),
                                       "' moves bone '", track.path, "', which is not below it"));
                bones_.push_back(Bone{track.path, bone ? Handle<SceneObject>(*bone) : Handle<SceneObject>()});
                it = bones_.end() - 1;
            }
            s.bone_slots_.push_back(it->object ? static_cast<int>(it - bones_.begin()) : -1);
        }
    }
    sums_.assign(bones_.size(), PoseSum{});
    bones_classified_at_.reset();
}

// Walking below each bone is repeated only when the scene's layout counter differs from the one
// stored; the unset value left by `bind_bones` never matches.
void AnimationPlayer::classify_bones() {
    const uint64_t layout = object().scene().layout_changes();
    if (bones_classified_at_ == layout) return;
    bones_classified_at_ = layout;
    for (Bone& bone : bones_) {
        const SceneObject* o = bone.object.get();
        bone.drawing_only = o && only_drawing_below(*o);
    }
}

// Reads the declared clips and looks each path up afresh, so it needs no earlier binding and
// leaves the player unchanged.
std::vector<std::string> AnimationPlayer::missing_bones() const {
    std::vector<std::string> missing;
    for (const AnimationClip& c : clips_)
        for (const BoneTrack& track : c.tracks) {
            if (std::find(missing.begin(), missing.end(), track.path) != missing.end()) continue;
            if (track.path.empty() || !object().find_child(track.path)) missing.push_back(track.path);
        }
    return missing;
}

// Sums the weighted samples of the clips for each bone, then writes each bone once. For example, x
// = 4 at weight 0.25 and x = 1 at weight 0.5 sum to 1.5; divided by 0.75 this gives 2, and the
// bone moves 0.75 of the way there from its present x.
void AnimationPlayer::apply_pose(BonePosing posing) {
    if (!bones_bound_) bind_bones();
    if (!has_tracks_) return;
    // Sampling the tracks is most of a figure's cost headless, and most of its bones carry
    // only its look.
    const bool skip_drawing_only = posing == BonePosing::skip_drawing_only && !animate_off_screen_;
    if (skip_drawing_only) classify_bones();
    std::fill(sums_.begin(), sums_.end(), PoseSum{});
    for (const AnimationState& s : states_) {
        const float w = s.pose_weight();
        if (w <= 0.0f) continue;
        const std::vector<BoneTrack>& tracks = s.clip().tracks;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const int slot = s.bone_slots_[i];
            // A skipped bone gathers no weight, so the writing loop below leaves its transform
            // alone.
            if (slot < 0 || (skip_drawing_only && bones_[static_cast<std::size_t>(slot)].drawing_only)) continue;
            const BonePose pose = sample(tracks[i], s.time(), s.length(), s.wrap_mode());
            PoseSum& sum = sums_[static_cast<std::size_t>(slot)];
            if (pose.rotation) {
                // Quaternions q and -q are one rotation: sum them on the same side.
                const Quat q = glm::dot(sum.rotation, *pose.rotation) < 0.0f ? -*pose.rotation : *pose.rotation;
                sum.rotation += q * w;
                sum.rotation_weight += w;
            }
            if (pose.position) {
                sum.position += *pose.position * w;
                sum.position_weight += w;
            }
        }
    }
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const PoseSum& sum = sums_[i];
        if (sum.rotation_weight <= 0.0f && sum.position_weight <= 0.0f) continue;
        SceneObject* bone = bones_[i].object.get();
        // The object may have been destroyed since the bones were bound.
        if (!bone) continue;
        Transform& t = bone->transform();
        if (sum.rotation_weight > 0.0f) {
            // Normalising removes the total weight from the sum, as the division does for
            // positions.
            const Quat target = glm::normalize(sum.rotation);
            t.set_local_rotation(sum.rotation_weight >= 1.0f ? target
                                                            : slerp(t.local_rotation(), target, sum.rotation_weight));
        }
        if (sum.position_weight > 0.0f) {
            const Vec3 target = sum.position / sum.position_weight;
            t.set_local_position(sum.position_weight >= 1.0f ? target
                                                            : lerp(t.local_position(), target, sum.position_weight));
        }
    }
}

// Each round removes a name before playing it, so a name that fails to play is dropped and the
// next one tried. `play` stops the other states, so the last pose of a clip that has just ended
// does not mix with the first pose of the queued one.
void AnimationPlayer::start_queued() {
    while (!queue_.empty() && !is_playing()) {
        const std::string next = std::move(queue_.front());
        queue_.pop_front();
        play(next);
    }
}

void AnimationPlayer::on_create() { sync_states(); }

void AnimationPlayer::on_enable() {
    // Enabling again must not list the player twice. `play` leaves a clip that is still playing at
    // its time, so it goes on from there.
    if (!registered_)
        if (auto* system = world().find_service<AnimationSystem>()) system->add(*this);
    if (play_automatically_ && !clip_.empty()) play();
}

void AnimationPlayer::declare(Declaration<AnimationPlayer>& type) {
    // The operations use `play_named` and `stop_all`, which have one signature each, while `play`
    // and `stop` are overloaded. A missing bone is reported as a warning, as the player still
    // poses the bones it finds.
    type.field("clips", &AnimationPlayer::clips_)
        .field("clip", &AnimationPlayer::clip_)
        .field("play_automatically", &AnimationPlayer::play_automatically_)
        .field("animate_off_screen", &AnimationPlayer::animate_off_screen_)
        .op("play", &AnimationPlayer::play_named)
        .op("stop", &AnimationPlayer::stop_all)
        .check([](const AnimationPlayer& player, CheckReport& report) {
            for (const std::string& path : player.missing_bones())
                report.warning("clips", "a clip moves bone '" + path + "', which is not below this object");
        });
}

}  // namespace engine
