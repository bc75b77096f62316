/*
 * Makes the two vision components known to the engine by their scene names.
 */
#include "game/mission/mission.hpp"
#include "game/vision/vision.hpp"

namespace game {

void register_vision_types() {
    engine::register_type<InfraredController>("InfraredController");
    engine::register_type<ThermalCamView>("ThermalCamView");
}

}  // namespace game
