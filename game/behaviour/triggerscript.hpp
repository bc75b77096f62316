#pragma once
#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "game/behaviour/missing_reference.hpp"

#include <vector>

namespace game {

/// One trigger volume for many small scripted events, chosen by the name of its own object.
/// When a body tagged "Player" enters, every key word found in the name (case-sensitive) runs
/// its actions, in this order:
///
/// | key word               | actions                                                        |
/// |------------------------|----------------------------------------------------------------|
/// | "default"              | play `coinAudio`, show `Hitparticle`, deactivate the trigger   |
/// | "Circle"               | play `checkpointClip`, show `Hitparticle1`, deactivate it      |
/// | "bridge_stick-triiger" | `bridgeRigidBody1` 0.2 s of game time later                    |
/// | "bridgeAnimator"       | enable the nearest animator of `bridgeAnimator`                |
/// | "GoDownPlank"          | enable the nearest animator of `downPlank`                     |
/// | "GoUpPlank"            | enable the nearest animators of `downPlank` and `upPlank`      |
/// | "OffsetTrue"           | deactivate the trigger                                         |
/// | "OffsetFalse"          | deactivate the trigger                                         |
/// | "fireopener"           | activate every object of `fireOpeners`                         |
///
/// The nearest animator of an object is on the object itself or on its closest ancestor that
/// has one. A deactivated trigger is spent; the other rows fire again on every entry.
class triggerscript : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<triggerscript>& type);

    /// Game seconds from the entry to the bridge piece's fall.
    static constexpr double kBridgeDropDelay = 0.2;

    engine::Handle<engine::SceneObject> bridgeAnimator;
    engine::Handle<engine::SceneObject> downPlank;
    engine::Handle<engine::SceneObject> upPlank;
    /// Shown when the coin is collected, and on passing a checkpoint.
    engine::Handle<engine::SceneObject> Hitparticle;
    engine::Handle<engine::SceneObject> Hitparticle1;
    engine::Handle<engine::AudioSource> checkpointClip;
    engine::Handle<engine::AudioSource> coinAudio;
    /// Activated together.
    std::vector<engine::Handle<engine::SceneObject>> fireOpeners;

    /// Lets the bridge piece fall: the nearest rigid body of the trigger (on its object or its
    /// closest ancestor that has one) uses gravity and stops being kinematic.
    void bridgeRigidBody1();

    void on_trigger_enter(engine::Collider& other) override;

private:
    void collect(const engine::Handle<engine::AudioSource>& sound, const char* sound_field,
                 const engine::Handle<engine::SceneObject>& effect, const char* effect_field);
    void enable_nearest_animator(const engine::Handle<engine::SceneObject>& of, const char* field);
    void open_fires();

    MissingReferences missing_;
};

}  // namespace game
