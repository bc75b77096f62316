#include "game/weapon/fireOn.hpp"

namespace game {

void fireOn::fire() {
    if (engine::SceneObject* original = bullet.get())
        world().instantiate(*original, transform().position(), engine::kIdentity);
}

}  // namespace game
