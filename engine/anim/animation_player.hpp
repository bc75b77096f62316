#pragma once
#include "engine/anim/animation_clip.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The playback state of one clip on one player: its time, speed, weight and whether it plays.
class AnimationState {
public:
    explicit AnimationState(AnimationClip clip);

    const AnimationClip& clip() const { return clip_; }
    const std::string& name() const { return clip_.name; }
    /// Seconds into the clip.
    double time() const { return time_; }
    void set_time(double seconds);
    /// Time over length: 0 at the start, 1 at the end (looping clips wrap back to 0).
    double normalized_time() const { return time_ / length(); }
    void set_normalized_time(double t) { set_time(t * length()); }
    /// The clip's length in seconds, never below a tiny positive value.
    double length() const;
    float speed() const { return clip_.speed; }
    void set_speed(float speed);
    WrapMode wrap_mode() const { return clip_.wrap; }
    void set_wrap_mode(WrapMode wrap) { clip_.wrap = wrap; }
    /// Blend weight 0..1; a cross-fade moves it over the fade time.
    float weight() const { return weight_; }
    /// The weight its bone tracks have on the pose of this frame: its weight while it plays, and
    /// in the frame a clip that plays once ends, the weight it ended with (so its last pose shows).
    float pose_weight() const { return playing_ ? weight_ : ended_weight_; }
    bool is_playing() const { return playing_; }

private:
    friend class AnimationPlayer;

    void start();
    void stop();
    void fade_to(float target, double seconds);
    void insert_event(AnimationEvent event);
    /// Moves time by `dt` game seconds and appends the events it crossed to `fired`.
    void advance(double dt, std::vector<std::function<void()>>& fired);
    void advance_weight(double dt);
    void collect_events(double from, double to, std::vector<std::function<void()>>& fired) const;

    AnimationClip clip_;
    double time_ = 0.0;
    float weight_ = 0.0f;
    float target_weight_ = 0.0f;
    float fade_rate_ = 0.0f;  // weight per game second
    float ended_weight_ = 0.0f;
    bool playing_ = false;
    // The player's bone slot of each of the clip's tracks (-1: no such bone).
    std::vector<int> bone_slots_;
    // Set when time is placed by hand or by a (re)start, so an event at exactly that time fires.
    bool include_start_ = true;
};

/// How `play_queued` schedules its clip.
enum class QueueMode {
    complete_others,  ///< starts once no clip of this player is playing
    play_now,         ///< starts at once, like `play`
};

/// Which bones a player poses in a frame.
enum class BonePosing {
    every_bone,         ///< every bone its clips move
    skip_drawing_only,  ///< not those only drawing follows: nothing but mesh and skin renderers below
};

/// Plays named clips: play, stop, cross-fade, queue, clip speed and normalised time, and events
/// at normalised times. Advanced once per frame in game time by `AnimationSystem`, after every
/// `on_frame`, while the component is enabled on an active object.
class AnimationPlayer : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<AnimationPlayer>& type);

    /// Fade time of a cross-fade that does not name one, in game seconds.
    static constexpr double default_fade = 0.3;

    /// Adds a clip, or replaces the clip of the same name (its playback starts over). An event
    /// with an operation name and no action calls that operation on this object's components.
    void add_clip(AnimationClip clip);
    /// The clips as declared (scene files fill these).
    const std::vector<AnimationClip>& clips() const { return clips_; }
    bool has_clip(std::string_view name) const { return find(name) != nullptr; }
    std::size_t clip_count() const { return states_.size(); }
    /// The playback state of a clip, or null. Valid until the next `add_clip`; do not keep it
    /// across frames.
    AnimationState* state(std::string_view name) { return find(name); }
    const AnimationState* state(std::string_view name) const { return find(name); }
    const std::vector<AnimationState>& states() const { return states_; }
    /// Adds an event to a clip; false (with a diagnostic line) when there is no such clip.
    bool add_event(std::string_view clip, AnimationEvent event);

    /// Plays `name` at full weight at once and stops every other clip. A clip already playing
    /// keeps its time; one that was stopped or had ended starts from the beginning.
    bool play(std::string_view name);
    /// Plays the current clip.
    bool play();
    /// Fades `name` in and every other playing clip out over `fade_seconds` of game time; the
    /// others stop when their weight reaches 0.
    bool cross_fade(std::string_view name, double fade_seconds = default_fade);
    /// Plays `name` after the others (`complete_others`) or at once (`play_now`).
    bool play_queued(std::string_view name, QueueMode mode = QueueMode::complete_others);
    /// Stops every clip (rewinding them) and drops the queue.
    void stop();
    void stop(std::string_view name);

    /// True while some clip plays.
    bool is_playing() const;
    bool is_playing(std::string_view name) const;
    /// The current clip: the one `play()` plays and the last one started. Empty when none.
    const std::string& clip() const { return clip_; }
    /// Makes `name` the current clip without playing it; refused for an unknown clip.
    bool set_clip(std::string_view name);
    /// Normalised time of a clip; 0 for an unknown clip.
    double normalized_time(std::string_view name) const;
    /// Sets a clip's playback speed; false for an unknown clip.
    bool set_speed(std::string_view name, float speed);
    std::size_t queued_count() const { return queue_.size(); }

    /// When set, the current clip plays whenever the component becomes enabled.
    bool play_automatically() const { return play_automatically_; }
    void set_play_automatically(bool on) { play_automatically_ = on; }
    /// Animate even while no camera sees the object: its bones are posed whatever the frame's
    /// `BonePosing`.
    bool animate_off_screen() const { return animate_off_screen_; }
    void set_animate_off_screen(bool on) { animate_off_screen_ = on; }

    /// One frame of playback: the animator's choice of clip, time, events, fades, the queue, then
    /// the pose of the bones (`posing` says which). Events crossed are appended to `fired` so
    /// that they run after every player has advanced.
    void advance(double dt, std::vector<std::function<void()>>& fired,
                 BonePosing posing = BonePosing::every_bone);
    /// Sets the bones its playing clips move to their blended pose: clips weighted by their
    /// weights; where the weights of the clips moving a bone sum to less than one (a clip fading
    /// in from none), the rest of the weight keeps the bone's pose of the last frame, so a fade
    /// never pops. Bones no playing clip moves keep their pose, and so do the bones only drawing
    /// follows when `posing` skips them (unless `animate_off_screen`): posed again, they blend
    /// from the pose they kept.
    void apply_pose(BonePosing posing = BonePosing::every_bone);
    /// The paths of its clips' bone tracks that name no object below this player's object, each
    /// once, in the order first named.
    std::vector<std::string> missing_bones() const;

    void on_create() override;
    void on_enable() override;

private:
    friend class AnimationSystem;

    AnimationState* find(std::string_view name);
    const AnimationState* find(std::string_view name) const;
    AnimationState* find_or_log(std::string_view name, std::string_view action);
    void start_queued();
    /// Gives every declared clip its playback state (scene files and copies declare clips only).
    void sync_states();
    /// The clip with its named events bound to this object's operations.
    AnimationClip bound(AnimationClip clip) const;
    AnimationEvent bound(AnimationEvent event) const;
    /// Scene-bound operations.
    void play_named(const std::string& name) { play(name); }
    void stop_all() { stop(); }

    /// Finds the bones of every clip's tracks below this object, once per set of clips.
    void bind_bones();
    /// Marks the bones only drawing follows, again whenever the scene's layout has changed since.
    void classify_bones();
    void drive_from_animator();

    struct Bone {
        std::string path;
        Handle<SceneObject> object;
        bool drawing_only = false;
    };
    /// A bone's pose of this frame as it is summed over the playing clips.
    struct PoseSum {
        Quat rotation{0, 0, 0, 0};
        Vec3 position{0, 0, 0};
        float rotation_weight = 0.0f;
        float position_weight = 0.0f;
    };

    std::vector<AnimationClip> clips_;
    std::vector<AnimationState> states_;
    std::vector<Bone> bones_;
    std::vector<PoseSum> sums_;
    bool bones_bound_ = false;
    bool has_tracks_ = false;
    // The scene layout the bones were classified in; unset: not since they were bound.
    std::optional<uint64_t> bones_classified_at_;
    Handle<Animator> animator_;
    bool animator_found_ = false;
    std::deque<std::string> queue_;
    std::string clip_;
    bool play_automatically_ = true;
    bool animate_off_screen_ = false;
    bool registered_ = false;  // listed by the world's AnimationSystem
};

}  // namespace engine
