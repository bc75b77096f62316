#pragma once
#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// On a dead-animal template: plays its dying clip "deer_died" at `animationSpeed` and removes
/// the object 5 seconds of game time after it starts.
class DestroyObject : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<DestroyObject>& type);

    /// The object's own animation player, taken when the component starts.
    engine::Handle<engine::AnimationPlayer> anim;
    /// Playback speed of the dying clip.
    float animationSpeed = 1.0f;

    void on_start() override;
};

/// Game seconds a dead animal stays.
inline constexpr double kDeadAnimalSeconds = 5.0;

}  // namespace game
