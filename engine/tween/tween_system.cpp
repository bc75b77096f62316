/*
 * Moves and turns objects toward a target over game time. The system's move_to, rotate_to and
 * look_to check the target, fill in a tween and pass it to start, which records the current pose
 * and keeps one tween per object and kind. Each call of frame advances the tweens, removes those
 * that are done and then runs their completion calls. The free functions in the tween namespace
 * forward to the world's system or, when it has none, set the final pose at once.
 */
#include "engine/tween/tween_system.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Negative, infinite and NaN durations become 0, which frame completes on its next pass.
double sanitized_duration(double seconds) { return std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0; }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns true when the target is refused. The caller then stops, so a running tween carries on
// and the new completion call is never made.
bool refuse_non_finite(const SceneObject& object, Vec3 value) {
    if (finite(value)) return false;
    log::warn(log::str("tween on '", object.name(), "': refused a target that is not a number"));
    return true;
}

// The generation is compared as well because a slot index alone could match a later object in a
// reused slot.
bool targets(const Handle<SceneObject>& h, const SceneObject& object) {
    return h.index() == object.slot_index() && h.generation() == object.slot_generation();
}

// A point closer than 1e-6 gives no dependable direction, so the fallback rotation is used.
Quat look_rotation_from(Vec3 position, Vec3 point, Vec3 up, Quat fallback) {
    const Vec3 direction = point - position;
    return length(direction) > 1e-6f ? look_rotation(direction, up) : fallback;
}
}  // namespace

// The target handle must resolve, as its pose is read without a test. A tween that replaces
// another begins from where the object stands now, and the replaced one's completion call is
// dropped without running.
void TweenSystem::start(Tween tween) {
    SceneObject* object = tween.target.get();
    tween.from_position = object->transform().position();
    tween.from_rotation = object->transform().rotation();
    const TweenKind kind = tween.kind();
    for (Tween& existing : tweens_)
        if (existing.target == tween.target && existing.kind() == kind) {
            existing = std::move(tween);
            return;
        }
    tweens_.push_back(std::move(tween));
}

void TweenSystem::move_to(SceneObject& object, Vec3 world_position, double seconds,
                          TweenOptions options) {
    if (refuse_non_finite(object, world_position)) return;
    Tween t;
    t.target = Handle<SceneObject>(object);
    t.shape = Shape::move;
    t.duration = sanitized_duration(seconds);
    t.to_position = world_position;
    t.options = std::move(options);
    start(std::move(t));
}

void TweenSystem::rotate_to(SceneObject& object, Vec3 euler_degrees, double seconds,
                            TweenOptions options) {
    if (refuse_non_finite(object, euler_degrees)) return;
    Tween t;
    t.target = Handle<SceneObject>(object);
    t.shape = Shape::rotate;
    t.duration = sanitized_duration(seconds);
    // Converted once here, so the turn blends between two orientations rather than angle by angle.
    t.to_rotation = euler(euler_degrees);
    t.options = std::move(options);
    start(std::move(t));
}

void TweenSystem::look_to(SceneObject& object, Vec3 world_point, double seconds,
                          TweenOptions options, Vec3 up) {
    if (refuse_non_finite(object, world_point) || refuse_non_finite(object, up)) return;
    Tween t;
    t.target = Handle<SceneObject>(object);
    t.shape = Shape::look;
    t.duration = sanitized_duration(seconds);
    // The point is kept rather than a rotation, because apply works out the aim anew each frame.
    t.to_position = world_point;
    t.up = up;
    t.options = std::move(options);
    start(std::move(t));
}

void TweenSystem::kill(const SceneObject& object) {
    // The object stays where the tween had brought it, and no completion call is made for a tween
    // removed here.
    std::erase_if(tweens_, [&](const Tween& t) { return targets(t.target, object); });
}

void TweenSystem::kill(const SceneObject& object, TweenKind kind) {
    std::erase_if(tweens_,
                  [&](const Tween& t) { return targets(t.target, object) && t.kind() == kind; });
}

// Also true while the object is inactive, since its tween waits in the list.
bool TweenSystem::is_tweening(const SceneObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return targets(t.target, object); });
}

bool TweenSystem::is_tweening(const SceneObject& object, TweenKind kind) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
        return targets(t.target, object) && t.kind() == kind;
    });
}

void TweenSystem::apply(Tween& tween, SceneObject& object, float eased) {
    Transform& transform = object.transform();
    switch (tween.shape) {
        case Shape::move:
            // Blends from the recorded start, not from the current position, so other changes to
            // the position are overwritten while the tween runs.
            transform.set_position(lerp(tween.from_position, tween.to_position, eased));
            break;
        case Shape::rotate:
            transform.set_rotation(slerp(tween.from_rotation, tween.to_rotation, eased));
            break;
        case Shape::look: {
            // Aims from the current position, so the turn stays right while the object moves. At
            // the point itself it holds the starting rotation.
            const Quat aim = look_rotation_from(transform.position(), tween.to_position, tween.up,
                                                tween.from_rotation);
            transform.set_rotation(slerp(tween.from_rotation, aim, eased));
            break;
        }
    }
}

void TweenSystem::frame(World& world) {
    const double dt = world.time().delta();
    std::vector<std::function<void()>> completed;
    // Returns true when the tween is to be removed, whether completed or without an object.
    const auto advance = [&](Tween& t) {
        SceneObject* object = t.target.get();
        // The tween of a destroyed object goes without its completion call.
        if (!object || object->is_destroyed()) return true;
        // An inactive object pauses its tween: elapsed stands still and resumes from there.
        if (!object->active_in_hierarchy()) return false;
        t.elapsed += dt;
        // A duration of 0 counts as complete, which avoids the division. Overshoot is capped: 0.55
        // s elapsed of 0.5 s gives 1, not 1.1.
        const double progress = t.duration > 0.0 ? std::min(t.elapsed / t.duration, 1.0) : 1.0;
        apply(t, *object, apply_ease(t.options.ease, static_cast<float>(progress)));
        if (progress < 1.0) return false;
        // Only collected here, because a call that started or killed a tween would change the list
        // during the loops below.
        if (t.options.on_complete) completed.push_back(std::move(t.options.on_complete));
        return true;
    };
    // Positions first, so a look-at aims from where its object stands after this frame's move.
    std::vector<char> finished(tweens_.size(), 0);
    // A tween has one kind, so the two passes together advance it once. The flags in finished go
    // by index, so the list must keep its size and order until both passes are over.
    for (TweenKind kind : {TweenKind::position, TweenKind::rotation})
        for (std::size_t i = 0; i < tweens_.size(); ++i)
            if (tweens_[i].kind() == kind) finished[i] = advance(tweens_[i]);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        if (!finished[i]) tweens_[kept++] = std::move(tweens_[i]);
    tweens_.resize(kept);
    // After the list is settled, so a completion call may start the next tween.
    for (auto& call : completed) call();
}

namespace tween {
namespace {
// The word in what completes the warning; an empty one asks for silence. Null tells the caller to
// act without a system.
TweenSystem* system_of(const SceneObject& object, std::string_view what) {
    if (auto* system = object.world().find_service<TweenSystem>()) return system;
    if (!what.empty())
        log::warn(log::str("tween on '", object.name(), "': no TweenSystem in this world; ",
                           what, " at once"));
    return nullptr;
}

// Runs before the tween function returns, whereas with a system the call comes from frame.
void finish_now(TweenOptions& options) {
    if (options.on_complete) options.on_complete();
}
}  // namespace

void move_to(SceneObject& object, Vec3 world_position, double seconds, TweenOptions options) {
    if (auto* s = system_of(object, "moved")) {
        s->move_to(object, world_position, seconds, std::move(options));
    } else if (finite(world_position)) {
        object.transform().set_position(world_position);
        finish_now(options);
    }
}

void rotate_to(SceneObject& object, Vec3 euler_degrees, double seconds, TweenOptions options) {
    if (auto* s = system_of(object, "turned")) {
        s->rotate_to(object, euler_degrees, seconds, std::move(options));
    } else if (finite(euler_degrees)) {
        object.transform().set_rotation(euler(euler_degrees));
        finish_now(options);
    }
}

void look_to(SceneObject& object, Vec3 world_point, double seconds, TweenOptions options, Vec3 up) {
    if (auto* s = system_of(object, "turned")) {
        s->look_to(object, world_point, seconds, std::move(options), up);
    } else if (finite(world_point) && finite(up)) {
        Transform& t = object.transform();
        // The object's current rotation is the fallback, so looking at its own position leaves it
        // as it is.
        t.set_rotation(look_rotation_from(t.position(), world_point, up, t.rotation()));
        finish_now(options);
    }
}

// Without a system no tween can be running, so there is nothing to warn about.
void kill(const SceneObject& object) {
    if (auto* s = system_of(object, {})) s->kill(object);
}
}  // namespace tween

}  // namespace engine
