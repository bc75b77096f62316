#include "game/behaviour/Animal_Detection.hpp"

namespace game::ThirdPersonCover {

// No designer-set fields and no scene-bound operations: scenes only name the type.
void Animal_Detection::declare(engine::Declaration<Animal_Detection>& /*type*/) {}

}  // namespace game::ThirdPersonCover
