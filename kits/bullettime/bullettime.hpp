#pragma once
/// The bullet-time kit: the projectile, the hit-receiver base, the kit camera with its
/// slow-motion handling, and the camera-preset base the game's presets derive from.
///
///     bullettime::register_types();
///     auto& zone = head.add<Hit_Head>();          // derives from bullettime::HitReceiver
///     world.add_subsystem<bullettime::ShotService>().set_end_of_shot(
///         [](bullettime::Bullet&) { /* reset the rifle */ });

#include "kits/bullettime/action_camera.hpp"
#include "kits/bullettime/bullet.hpp"
#include "kits/bullettime/camera_preset.hpp"
#include "kits/bullettime/detector_relay.hpp"
#include "kits/bullettime/hit_receiver.hpp"
#include "kits/bullettime/hit_sound.hpp"
#include "kits/bullettime/shot_service.hpp"

namespace bullettime {

/// Registers the kit's component types for scene files: "Bullet", "HitReceiver", "HitSound",
/// "CameraPreset" and "ActionCamera".
void register_types();

}  // namespace bullettime
