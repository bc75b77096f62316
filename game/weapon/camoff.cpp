#include "game/weapon/camoff.hpp"

namespace game {

void camoff::on_start() {
    const auto off = [this] { Off(); };
    schedule(kDelay, off, engine::Clock::game, "Off");
}

void camoff::Off() { object().set_active(false); }

}  // namespace game
