#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/render/render.hpp"
#include "game/mission/LevelsContoller.hpp"

#include <vector>

namespace game {

/// An animal's side of the infrared vision: on the first frame of the level's vision it puts on
/// its infrared skin and shows its infrared parts (the vital organs); a little before the vision
/// ends it puts its standard skin back, and half a second later it is ready for the next time.
///
/// The skin is the skinned mesh on the first child of the animal's object. A body drawn in
/// several parts changes whole: every renderer below the animal that wears the standard skin
/// material changes with it.
class InfraredController : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<InfraredController>& type);

    /// Seconds of vision left below which the standard skin comes back.
    static constexpr float kStandardBefore = 0.2f;
    /// Game seconds from the standard skin to being ready again.
    static constexpr double kResetDelay = 0.5;

    /// This animal wears its infrared look.
    bool isInfrared = false;
    /// This animal has put its standard look back and waits to reset.
    bool IsStandred = false;
    /// The skin in infrared vision, and the normal one.
    engine::MaterialRef InfraredMaterials;
    engine::MaterialRef StandredMaterial;
    /// The scene's level controller, found when the component starts.
    engine::Handle<LevelsContoller> levelsContollerObject;
    /// Objects shown in infrared vision; they stay shown once the vision ends.
    std::vector<engine::Handle<engine::SceneObject>> InfraradParts;

    /// Puts on the infrared skin and shows `InfraradParts`.
    void Infrared();
    /// Puts the standard skin back and starts the reset.
    void StandredMaterialController();
    /// The reset: `kResetDelay` game seconds, then ready for the next vision.
    engine::Routine wait_satandard();

    void on_start() override;
    void on_frame() override;

private:
    void wear(const std::shared_ptr<engine::Material>& from, const std::shared_ptr<engine::Material>& to);
    bool missing_controller_told_ = false;
};

}  // namespace game
