/*
 * Walks the system's interface list and answers true at the first running, non-loopback entry with
 * an IPv4 or IPv6 address.
 */
#include "engine/net/net.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>

namespace engine {

bool machine_has_network() {
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) return false;
    std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(raw, freeifaddrs);
    for (const ifaddrs* entry = list.get(); entry; entry = entry->ifa_next) {
        // An interface without an address is listed with a null pointer here.
        if (!entry->ifa_addr) continue;
        int family = entry->ifa_addr->sa_family;
        unsigned flags = entry->ifa_flags;
        bool usable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
        if (usable && (family == AF_INET || family == AF_INET6)) return true;
    }
    return false;
}

}  // namespace engine
