/*
 * Instantiates the template at this object's position with an identity rotation, and does nothing
 * while no template is set.
 */
#include "game/weapon/fireOn.hpp"

namespace game {

void fireOn::fire() {
    if (engine::SceneObject* original = bullet.get())
        world().instantiate(*original, transform().position(), engine::kIdentity);
}

void fireOn::declare(engine::Declaration<fireOn>& type) {
    type.field("bullet", &fireOn::bullet)
        .op("fire", &fireOn::fire);
}

}  // namespace game
