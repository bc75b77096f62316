/*
 * Turns its object by 1000 degrees per second, 20 in a 0.02 s frame.
 */
#include "game/weapon/bulletRotate.hpp"

namespace game {

void bulletRotate::on_frame() {
    transform().rotate(engine::axis::forward, kDegreesPerSecond * float(time().delta()),
                       engine::Space::self);
}

}  // namespace game
