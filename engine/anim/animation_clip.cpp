#include "engine/anim/animation_clip.hpp"

namespace engine {

void AnimationEvent::declare(RecordDeclaration<AnimationEvent>& record) {
    // An event's action is bound when its player is created: it calls `operation` on the
    // components of the player's object.
    record.field("normalized_time", &AnimationEvent::normalized_time)
        .field("operation", &AnimationEvent::operation);
}

void AnimationClip::declare(RecordDeclaration<AnimationClip>& record) {
    record.field("name", &AnimationClip::name)
        .field("length", &AnimationClip::length)
        .field("speed", &AnimationClip::speed)
        .field("wrap", &AnimationClip::wrap)  // 0 once, 1 loop, 2 clamp forever
        .field("events", &AnimationClip::events)
        .field("tracks", &AnimationClip::tracks);
}

}  // namespace engine
