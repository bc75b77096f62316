#pragma once
#include "engine/core/component.hpp"
#include "engine/data/declare.hpp"
#include "engine/math/math.hpp"

namespace engine {

class CharacterMover;

/// Walks the `CharacterMover` on its object: each physics step it moves the capsule toward
/// `desired_move_direction` at `max_speed` × `speed_multiplier`, lets it fall under gravity and
/// jumps while `jump` is held and the capsule stands on ground. Without a mover it does nothing.
class CharacterMotor : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<CharacterMotor>& type);

    /// World direction to walk, length 0..1 (the fraction of full speed); its height is ignored.
    Vec3 desired_move_direction{0, 0, 0};
    /// Jump request; a held request jumps again on each landing.
    bool jump = false;
    /// Scales the walking speed (a sprint sets it above 1).
    float speed_multiplier = 1.0f;
    /// Metres per second at full input and multiplier 1.
    float max_speed = 6.0f;
    /// Metres per second upward at take-off.
    float jump_speed = 6.0f;
    /// Metres per second squared downward.
    float gravity = 20.0f;

    /// Metres per second the capsule travelled in its last move; zero without a mover.
    Vec3 velocity() const;
    /// True when the last move ended on ground.
    bool grounded() const;

    void on_physics_step() override;

private:
    CharacterMover* mover() const;

    float vertical_speed_ = 0.0f;
};

}  // namespace engine
