#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <cstdint>
#include <string_view>

namespace game {

/// The bullet's main detector. While the shot is followed it looks ahead along the bullet's
/// flight line: far (2000 m) for a first hit zone, then near (30 m) to keep following, and from
/// then on very near, where it pays the coins of the struck zone once per shot and slows the
/// game. Anything in the way that is not a hit zone ends the follow.
class bulletRayHit : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<bulletRayHit>& type);

    static constexpr float kFirstDetectRange = 2000.0f;
    static constexpr float kRunningDetectRange = 30.0f;
    static constexpr float kStrikeRange = 1.0f;
    static constexpr float kTagRange = 2000.0f;
    static constexpr float kSlowMotionRange = 10.0f;
    static constexpr float kSlowMotionScale = 0.015f;

    /// A hit zone was found ahead within 2000 m.
    bool firstDetecte = false;
    /// A hit zone was found ahead within 30 m.
    bool runningDetect = false;
    /// A hit zone was found ahead within 10 m.
    bool hitTarget = false;
    /// The coins of the current shot have been paid; cleared by the rifle's end-of-shot reset.
    static bool Bullet_hitted;

    /// Coins a zone tag pays, 0 for a tag that pays nothing.
    static int32_t reward_of(std::string_view tag);

    /// The far look-ahead: a hit zone raises `firstDetecte`, anything else ends the follow.
    void FirstDetected();
    /// The near look-ahead: a hit zone raises `runningDetect`; anything else ends the follow
    /// and unparents the bullet camera.
    void RunningDetected();
    /// Just before impact: the coin award, then the slow-motion trigger.
    void HittingDetect();

    void on_start() override;
    void on_physics_step() override;

private:
    void award_coins();
};

}  // namespace game
