/*
 * Enters the animation records and the two component types into the data layer by name; events and
 * tracks come before the clip that holds them, and the clip before its player.
 */
#include "engine/anim/anim.hpp"
#include "engine/data/data.hpp"

namespace engine {

void register_anim_types() {
    register_record<AnimationEvent>("AnimationEvent");
    register_record<RotationKey>("RotationKey");
    register_record<PositionKey>("PositionKey");
    register_record<BoneTrack>("BoneTrack");
    register_record<AnimationClip>("AnimationClip");
    register_type<AnimationPlayer>("AnimationPlayer");
    register_record<AnimatorParameter>("AnimatorParameter");
    register_record<AnimatorRule>("AnimatorRule");
    register_type<Animator>("Animator");
}

}  // namespace engine
