#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

#include <cstdint>
#include <vector>

namespace game {

class Gun;

/// The rig's gun holder: holds the rifles, activates one of them and forwards the player's
/// zoom, reload, aim-offset, shoot and hold-breath requests to it. Every forwarded request is
/// skipped while no rifle is selected.
class GunHanddle : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<GunHanddle>& type);

    /// The view camera; handed to every rifle at start.
    engine::Handle<engine::Camera> FPScamera;
    /// The rifles; when empty at start, every `Gun` on under this object (inactive ones are
    /// left out, so the rifle the HUD showed is the one taken).
    std::vector<engine::Handle<Gun>> Guns;
    /// Index of the selected rifle.
    int32_t GunIndex = 0;
    /// The selected rifle.
    engine::Handle<Gun> CurrentGun;
    /// The zoom slider (the rifle's `mainSlider`); its maximum follows the selected rifle.
    engine::Handle<engine::Slider> mainSlider;

    /// Toggles the current rifle's sight.
    void Zoom();
    void ZoomToggle();
    void ZoomAdjust(int32_t delta);
    void OffsetAdjust(engine::Vec2 delta);
    void Reload();
    void Shoot();
    /// The current rifle's look controller holds the breath (0) or breathes (1).
    void HoldBreath(int32_t noiseMult);
    /// Selects rifle `index`, only while the view camera is enabled: every rifle goes inactive,
    /// then the one at `index` (when in the list) becomes current and active. The zoom slider's
    /// maximum becomes the current rifle's last zoom step (never below 0).
    void SwitchGun(int32_t index);
    /// Selects the next rifle, or the first after the last.
    void SwitchGun();

    void on_start() override;
};

}  // namespace game
