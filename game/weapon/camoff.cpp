/*
 * Deactivates its object through a timer set on start, counted on the game clock.
 */
#include "game/weapon/camoff.hpp"

namespace game {

void camoff::on_start() {
    const auto off = [this] { Off(); };
    schedule(kDelay, off, engine::Clock::game, "Off");
}

void camoff::Off() { object().set_active(false); }

void camoff::declare(engine::Declaration<camoff>& type) {
    type.op("Off", &camoff::Off);
}

}  // namespace game
