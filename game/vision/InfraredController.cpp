/*
 * Switches an animal between its standard and infrared skins by following the level's vision
 * state. Two flags carry the cycle: both false when ready, isInfrared alone while the infrared
 * skin is worn, both true once the standard skin is back. A routine then clears both, which allows
 * the next change.
 */
#include "game/vision/InfraredController.hpp"

#include "game/mission/mission.hpp"

namespace game {

void InfraredController::on_start() {
    const auto controllers = scene().find_components<LevelsContoller>();
    levelsContollerObject = controllers.empty() ? nullptr : controllers.front();
}

void InfraredController::on_frame() {
    // The level's static flag starts the change, so this step works even when the scene has no
    // level controller.
    if (LevelsContoller::isInfrared && !isInfrared) {
        isInfrared = true;
        IsStandred = false;
        Infrared();
        return;
    }
    const LevelsContoller* level = levelsContollerObject.get();
    if (!level) {
        if (LevelsContoller::isInfrared && !missing_controller_told_) {
            missing_controller_told_ = true;
            engine::log::error(engine::log::str("InfraredController on ", object().name(),
                                                ": the scene has no LevelsContoller; the standard "
                                                "skin does not come back before the vision ends"));
        }
        return;
    }
    // While the vision runs, code past the first branch is reached only with this animal's own
    // isInfrared set, so that flag needs no test here.
    const bool closing = level->infraTime < kStandardBefore && LevelsContoller::isInfrared;
    // A frame longer than the last fifth of a second jumps over it: the coat comes back all the
    // same, or the animal would glow on after the vision.
    const bool missed = !LevelsContoller::isInfrared && isInfrared;
    // IsStandred limits this to one pass per vision; without it every frame until the reset would
    // start another routine.
    if ((closing || missed) && !IsStandred) {
        IsStandred = true;
        StandredMaterialController();
    }
}

void InfraredController::Infrared() {
    wear(StandredMaterial.asset, InfraredMaterials.asset);
    for (const auto& part : InfraradParts)
        if (engine::SceneObject* o = part.get()) o->set_active(true);
}

void InfraredController::StandredMaterialController() {
    wear(InfraredMaterials.asset, StandredMaterial.asset);
    start_routine(wait_satandard());
}

engine::Routine InfraredController::wait_satandard() {
    // Both flags stay set during the wait. At 0.5 s it is longer than the 0.2 s of vision left
    // when the skin changes back, which keeps the animal from putting the infrared skin on again
    // in that remainder.
    co_await engine::seconds(kResetDelay);
    IsStandred = false;
    isInfrared = false;
}

void InfraredController::wear(const std::shared_ptr<engine::Material>& from,
                              const std::shared_ptr<engine::Material>& to) {
    // With no material to put on, everything keeps its look. With no material to replace, only the
    // first child's skin changes, since there is nothing to match the other renderers against.
    if (!to) return;
    engine::SceneObject* first = object().child(0);
    if (auto* skin = first ? first->get<engine::SkinnedMeshRenderer>() : nullptr) skin->set_material(to);
    if (!from) return;
    // Matching is by the same material object, so parts that wear something else, such as eyes,
    // keep it.
    for (engine::Renderer* r : object().get_all_in_children<engine::Renderer>(true))
        if (r->material() == from) r->set_material(to);
}

void InfraredController::declare(engine::Declaration<InfraredController>& type) {
    type.field("isInfrared", &InfraredController::isInfrared)
        .field("IsStandred", &InfraredController::IsStandred)
        .field("InfraredMaterials", &InfraredController::InfraredMaterials)
        .field("StandredMaterial", &InfraredController::StandredMaterial)
        .field("levelsContollerObject", &InfraredController::levelsContollerObject)
        .field("InfraradParts", &InfraredController::InfraradParts)
        .op("Infrared", &InfraredController::Infrared)
        .op("StandredMaterialController", &InfraredController::StandredMaterialController);
}

}  // namespace game
