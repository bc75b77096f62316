#include "game/behaviour/CheckAIWorking.hpp"

#include "kits/wildlife/wildlife.hpp"

namespace game {

void CheckAIWorking::on_frame() {
    if (object().is_destroyed() || object().get<wildlife::AnimalBehaviour>()) return;
    world().destroy(object());
    engine::log::info("Destroy ForceFully");
}

// No designer-set fields and no scene-bound operations: scenes only name the type.
void CheckAIWorking::declare(engine::Declaration<CheckAIWorking>& /*type*/) {}

}  // namespace game
