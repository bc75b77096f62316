/*
 * Sets the speed of a dead animal's dying clip and schedules the object's removal.
 */
#include "game/targets/DestroyObject.hpp"

namespace game {

void DestroyObject::on_start() {
    anim = object().get<engine::AnimationPlayer>();
    if (engine::AnimationPlayer* player = anim.get()) player->set_speed("deer_died", animationSpeed);
    // Scheduled even when the object has no animation player.
    world().destroy(object(), kDeadAnimalSeconds);
}

void DestroyObject::declare(engine::Declaration<DestroyObject>& type) {
    type.field("anim", &DestroyObject::anim)
        .field("animationSpeed", &DestroyObject::animationSpeed);
}

}  // namespace game
