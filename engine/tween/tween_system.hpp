#pragma once
#include "engine/core/core.hpp"
#include "engine/tween/ease.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

/// What a tween drives. Rotate and look-at tweens both drive the rotation, so one replaces the
/// other.
enum class TweenKind { position, rotation };

/// Optional parts of a tween.
struct TweenOptions {
    Ease ease = Ease::linear;
    /// Runs once when the tween reaches its end (not when it is replaced, killed, or its object
    /// is destroyed). It may start new tweens.
    std::function<void()> on_complete{};
};

/// Moves and turns scene objects over a duration of game time, so tweens stretch under slow
/// motion and stand still at time scale 0. Poses are world poses, written every frame after
/// every `on_frame`. A new tween of the same kind on the same object replaces the old one (it
/// starts from where the object is). A tween ends with its object and pauses while the object
/// is inactive. Add it with `world.add_subsystem<TweenSystem>()`.
class TweenSystem : public Subsystem {
public:
    /// Moves `object` to `world_position` over `seconds`.
    void move_to(SceneObject& object, Vec3 world_position, double seconds, TweenOptions options = {});
    /// Turns `object` to the world rotation of these Euler degrees over `seconds`, the shortest way.
    void rotate_to(SceneObject& object, Vec3 euler_degrees, double seconds, TweenOptions options = {});
    /// Turns `object`'s forward axis to `world_point` over `seconds`, keeping its up axis near `up`.
    /// The aim is taken from where the object is each frame, so it ends looking at the point even
    /// if it moved meanwhile.
    void look_to(SceneObject& object, Vec3 world_point, double seconds, TweenOptions options = {},
                 Vec3 up = axis::up);

    /// Stops every tween of `object` (no completion calls).
    void kill(const SceneObject& object);
    void kill(const SceneObject& object, TweenKind kind);
    void kill_all() { tweens_.clear(); }
    bool is_tweening(const SceneObject& object) const;
    bool is_tweening(const SceneObject& object, TweenKind kind) const;
    std::size_t count() const { return tweens_.size(); }

    void frame(World& world) override;

private:
    enum class Shape { move, rotate, look };
    struct Tween {
        Handle<SceneObject> target;
        Shape shape = Shape::move;
        double duration = 0.0;
        double elapsed = 0.0;
        Vec3 from_position{0, 0, 0};
        Vec3 to_position{0, 0, 0};  // move: the end; look: the point looked at
        Quat from_rotation{1, 0, 0, 0};
        Quat to_rotation{1, 0, 0, 0};
        Vec3 up{0, 1, 0};
        TweenOptions options;
        TweenKind kind() const { return shape == Shape::move ? TweenKind::position : TweenKind::rotation; }
    };

    void start(Tween tween);
    static void apply(Tween& tween, SceneObject& object, float eased);

    std::vector<Tween> tweens_;
};

namespace tween {
/// Shorthands that find the object's world's `TweenSystem`. Without one they log a diagnostic
/// line and put the object at the end pose at once (the completion call runs at once too).
void move_to(SceneObject& object, Vec3 world_position, double seconds, TweenOptions options = {});
void rotate_to(SceneObject& object, Vec3 euler_degrees, double seconds, TweenOptions options = {});
void look_to(SceneObject& object, Vec3 world_point, double seconds, TweenOptions options = {},
             Vec3 up = axis::up);
/// Stops every tween of `object`; nothing when the world has no `TweenSystem`.
void kill(const SceneObject& object);
}  // namespace tween

}  // namespace engine
