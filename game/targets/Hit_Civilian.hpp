#pragma once
#include "engine/data/declare.hpp"
#include "kits/bullettime/bullettime.hpp"

namespace game {

/// A civilian's body: a hit freezes the civilian, stops every other civilian with this receiver
/// and fails the level 2.8 seconds of game time later. No damage is dealt.
class Hit_Civilian : public bullettime::HitReceiver {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<Hit_Civilian>& type);

    /// True once any civilian has been shot in the current level; cleared whenever a
    /// `Hit_Civilian` starts.
    static bool CivilianDead;

    void OnHit(const engine::RaycastHit& hit, bullettime::Bullet& bullet) override;
    /// Fails the level on the HUD with the civilian message.
    void LevelFailed();

    void on_start() override;
    void on_frame() override;

private:
    void freeze(engine::SceneObject& civilian);
};

/// Game seconds between the shot and the failed level.
inline constexpr double kCivilianFailDelay = 2.8;
/// The failure text of a shot civilian.
inline constexpr const char* kCivilianFailText = "You Killed the Civilian\u2026!";

}  // namespace game
