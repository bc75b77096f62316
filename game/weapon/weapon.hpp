#pragma once
/// The sniper weapon: the player rig's look controller, gun holder and input binding; the rifle
/// with its scope, sway, bolt and reload cycle and its shot sequence; the bullet's hit
/// detectors and the scene's slow-motion relay; the bullet camera's aim ray, presets and chase.

#include "game/weapon/BulletFollower.hpp"
#include "game/weapon/CameraFollowRotate.hpp"
#include "game/weapon/CurveSlider.hpp"
#include "game/weapon/FPSController.hpp"
#include "game/weapon/FPSInputController.hpp"
#include "game/weapon/Gun.hpp"
#include "game/weapon/GunHanddle.hpp"
#include "game/weapon/SmoothFollow.hpp"
#include "game/weapon/bulletDetector.hpp"
#include "game/weapon/bulletRayHit.hpp"
#include "game/weapon/bulletRayHit1.hpp"
#include "game/weapon/bulletRayHit2.hpp"
#include "game/weapon/bulletRotate.hpp"
#include "game/weapon/camRAy.hpp"
#include "game/weapon/RifleViewPlacement.hpp"
#include "game/weapon/camoff.hpp"
#include "game/weapon/fireOn.hpp"
#include "game/weapon/follow.hpp"

namespace game {

/// Registers the weapon components for scene files.
void register_weapon_types();

}  // namespace game
