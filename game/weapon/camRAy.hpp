#pragma once
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"
#include "kits/bullettime/bullettime.hpp"

#include <cstdint>

namespace game {

/// The aim ray, on an object aligned with the view: every frame it tells whether a target zone
/// is under the crosshair and paints the aim mark green (a followed shot) or red.
class camRAy : public bullettime::CameraPreset {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<camRAy>& type);

    static constexpr float kRange = 2000.0f;
    /// Every layer except 2, 4, 26, 27 and 29.
    static constexpr int32_t ignoreWalkThru = -738197525;

    /// The aim mark (the rifle's `simpleAim`); its animator runs while a target is aimed at.
    engine::Handle<engine::UiImage> simpleAim;
    /// Shown while a hit zone is under the crosshair.
    engine::Handle<engine::Text> showDistance;
    /// Hidden when no hit zone is under the crosshair.
    engine::Handle<engine::Text> BodyDetectiontext;

    void FirstDetected(engine::SceneObject& bullet, bullettime::HitReceiver& target,
                       engine::Vec3 point) override;

    void on_frame() override;

private:
    void paint(engine::Color color, bool animate);
};

}  // namespace game
