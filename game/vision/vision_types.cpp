#include "engine/data/declaration.hpp"
#include "game/mission/mission.hpp"
#include "game/vision/vision.hpp"

namespace game {

void register_vision_types() {
    engine::declare_type<InfraredController>("InfraredController")
        .field("isInfrared", &InfraredController::isInfrared)
        .field("IsStandred", &InfraredController::IsStandred)
        .field("InfraredMaterials", &InfraredController::InfraredMaterials)
        .field("StandredMaterial", &InfraredController::StandredMaterial)
        .field("levelsContollerObject", &InfraredController::levelsContollerObject)
        .field("InfraradParts", &InfraredController::InfraradParts)
        .op("Infrared", &InfraredController::Infrared)
        .op("StandredMaterialController", &InfraredController::StandredMaterialController);
    engine::declare_type<ThermalCamView>("ThermalCamView").field("NormalCam", &ThermalCamView::NormalCam);
}

}  // namespace game
