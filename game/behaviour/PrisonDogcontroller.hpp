#pragma once
#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"
#include "game/behaviour/missing_reference.hpp"

namespace game {

using SoundClipRef = engine::AssetRef<engine::SoundClip, engine::AssetKind::sound_clip>;

/// A guard dog: it chases the player over the navigation mesh inside `max_followdistance`,
/// turns to face the player inside the agent's stopping distance and bites there every
/// `punchRate` seconds of game time. A bite stops the bark, raises the animator's "Attack",
/// plays `attacksound` once, switches the bite volume `enemycol` on from 0.5 s to 1.5 s after
/// its start and then barks again. While `dead` the dog stands still and bites no more.
class PrisonDogcontroller : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<PrisonDogcontroller>& type);

    /// Game seconds from a bite's start to its volume going on, and to the volume going off.
    static constexpr double kBiteOnDelay = 0.5;
    static constexpr double kBiteOffDelay = 1.5;
    /// Volume scale of the attack sound.
    static constexpr float kAttackVolume = 0.6f;
    /// Turning speed factor: the yaw moves by (frame time x this) of the way to the player.
    static constexpr float kTurnRate = 6.0f;

    /// Taken from the dog's own object at start.
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::NavAgent> navAgent;
    engine::Handle<engine::AudioSource> audio;
    /// The player, refreshed every frame.
    engine::Handle<engine::SceneObject> Target;
    /// Metres to the player when last measured.
    float distance = 0.0f;
    /// While true the dog stands still; set by designers or scenes only.
    bool dead = false;
    /// Stopping distance given to the agent (metres).
    float navstopdistance = 2.0f;
    /// True while the dog is within the agent's stopping distance of the player.
    bool canPunch = false;
    /// A bite is due.
    bool punch = false;
    /// Game seconds between bites.
    float punchRate = 0.0f;
    /// Game seconds accumulated toward the next bite; kept while the player is out of range.
    float rate = 0.0f;
    /// The dog's yaw (degrees) at the end of the last frame.
    float YPrevAngle = 0.0f;
    /// Metres; the player closer than this is chased.
    float max_followdistance = 25.0f;
    /// The bite volume, on only during a bite.
    engine::Handle<engine::CapsuleCollider> enemycol;
    /// Looped between bites, and played once per bite.
    SoundClipRef barksound;
    SoundClipRef attacksound;

    /// Turns the dog's yaw toward the player by angle interpolation; pitch and roll stay.
    void UpdateRotation();
    /// The bite steps, scheduled by each bite: the volume goes on, then off with the bark.
    void re_oncollider();
    void re_offcollider();

    void on_start() override;
    void on_frame() override;

private:
    void stand_dead();
    void chase(const engine::SceneObject& player);
    void bite_rhythm();
    void start_bite();
    void set_volume(bool on);

    MissingReferences missing_;
};

}  // namespace game
