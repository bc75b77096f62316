#pragma once
#include "engine/core/core.hpp"

#include <string_view>

namespace game {

/// Two small utilities of the services: the connectivity test and the switchable log.
class UtilsSdk {
public:
    UtilsSdk() = delete;

    /// Set from the debug flag of the services configuration; false by default. Gates `Log`.
    static bool isDebugOn;

    /// Whether the network is reachable, as `world`'s network service reports it; a world
    /// without one asks the machine whether it has a network interface up.
    static bool isInternetConnected(const engine::World& world);
    /// Writes `msg` to the diagnostic log as information while `isDebugOn`; nothing otherwise.
    static void Log(std::string_view msg);
};

}  // namespace game
