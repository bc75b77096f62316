/*
 * Binds each component class to the name scene files use, so changing a string breaks scenes that
 * contain it.
 */
#include "kits/bullettime/bullettime.hpp"

namespace bullettime {

void register_types() {
    engine::register_type<Bullet>("Bullet");
    engine::register_type<HitReceiver>("HitReceiver");
    engine::register_type<HitSound>("HitSound");
    engine::register_type<CameraPreset>("CameraPreset");
    engine::register_type<ActionCamera>("ActionCamera");
}

}  // namespace bullettime
