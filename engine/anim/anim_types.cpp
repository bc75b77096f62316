#include "engine/anim/anim.hpp"
#include "engine/data/data.hpp"

namespace engine {

void register_anim_types() {
    // An event's action is bound when its player is created: it calls `operation` on the
    // components of the player's object.
    declare_record<AnimationEvent>("AnimationEvent")
        .field("normalized_time", &AnimationEvent::normalized_time)
        .field("operation", &AnimationEvent::operation);
    declare_record<AnimationClip>("AnimationClip")
        .field("name", &AnimationClip::name)
        .field("length", &AnimationClip::length)
        .field("speed", &AnimationClip::speed)
        .field("wrap", &AnimationClip::wrap)  // 0 once, 1 loop, 2 clamp forever
        .field("events", &AnimationClip::events);
    declare_type<AnimationPlayer>("AnimationPlayer")
        .field("clips", &AnimationPlayer::clips_)
        .field("clip", &AnimationPlayer::clip_)
        .field("play_automatically", &AnimationPlayer::play_automatically_)
        .field("animate_off_screen", &AnimationPlayer::animate_off_screen_)
        .op("play", &AnimationPlayer::play_named)
        .op("stop", &AnimationPlayer::stop_all);

    declare_record<AnimatorParameter>("AnimatorParameter")
        .field("name", &AnimatorParameter::name)
        .field("kind", &AnimatorParameter::kind)  // 0 bool, 1 trigger, 2 float, 3 integer
        .field("value", &AnimatorParameter::value);
    declare_type<Animator>("Animator")
        .field("parameters", &Animator::parameters_)
        .op("set_trigger", &Animator::set_trigger_named)
        .op("reset_trigger", &Animator::reset_trigger_named);
}

}  // namespace engine
