#pragma once
#include "engine/data/declare.hpp"
#include "kits/bullettime/bullettime.hpp"

namespace game {

/// Any other struck surface: the hit sound and the impact effect, no damage. Walls and ground
/// are solid, so by default the bullet's flight ends here. A surface is no target: the aim mark
/// and the detectors take it for scenery.
class Hit_Normal : public bullettime::HitReceiver {
public:
    /// The hit-receiver fields, nothing of its own.
    static void declare(engine::Declaration<Hit_Normal>& type);

    Hit_Normal() { StopsBullet = true; }
    bool is_surface() const override { return true; }
    void OnHit(const engine::RaycastHit& hit, bullettime::Bullet& bullet) override;
};

}  // namespace game
