/*
 * Registers the weapon components with the engine under string names. Each name repeats its class
 * name letter for letter, odd spellings included. Scene files look components up by these strings,
 * so renaming a class must leave its string alone or existing scenes lose the match.
 */
#include "game/weapon/weapon.hpp"

namespace game {

void register_weapon_types() {
    engine::register_type<FPSController>("FPSController");
    engine::register_type<GunHanddle>("GunHanddle");
    engine::register_type<FPSInputController>("FPSInputController");
    engine::register_type<bulletRayHit>("bulletRayHit");
    engine::register_type<bulletRayHit1>("bulletRayHit1");
    engine::register_type<bulletRayHit2>("bulletRayHit2");
    engine::register_type<bulletDetector>("bulletDetector");
    engine::register_type<Gun>("Gun");
    engine::register_type<CurveSlider>("CurveSlider");
    // Its declare is empty, so registration only lets scenes place it.
    engine::register_type<follow>("follow");
    engine::register_type<camRAy>("camRAy");
    engine::register_type<BulletFollower>("BulletFollower");
    engine::register_type<SmoothFollow>("SmoothFollow");
    engine::register_type<CameraFollowRotate>("CameraFollowRotate");
    engine::register_type<bulletRotate>("bulletRotate");
    engine::register_type<fireOn>("fireOn");
    engine::register_type<camoff>("camoff");
    engine::register_type<RifleViewPlacement>("RifleViewPlacement");
}

}  // namespace game
