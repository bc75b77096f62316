#include "game/weapon/camoff.hpp"

namespace game {

void camoff::on_start() {
    schedule(kDelay, [this] { Off(); }, engine::Clock::game, "Off");
}

void camoff::Off() { object().set_active(false); }

}  // namespace game
