/*
 * Takes the connectivity answer from the world's network service or else from the machine, and
 * gates log lines on one process-wide flag that the static reset clears.
 */
#include "game/services/UtilsSdk.hpp"

#include "engine/net/net.hpp"
#include "game/state/statics.hpp"

namespace game {

bool UtilsSdk::isDebugOn = false;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] { UtilsSdk::isDebugOn = false; });
}

bool UtilsSdk::isInternetConnected(const engine::World& world) {
    if (const auto* net = world.find_service<engine::Net>()) return net->is_reachable();
    return engine::machine_has_network();
}

void UtilsSdk::Log(std::string_view msg) {
    if (isDebugOn) engine::log::info(msg);
}

}  // namespace game
