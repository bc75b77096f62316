// A deciphered promotion document still comes from a server: any bytes must be read or refused,
// never crash, and an accepted one must leave links whose packages are plausible identifiers.
#include "game/services/services.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::PromoListSettings phone{.phone_branch = true,
                                        .is_installed = [](const std::string& package) { return package.size() % 2 == 0; }};
    game::MorvaneAds::reset();
    if (!game::MorvaneAds::parseIDs(text, phone)) {
        if (!game::MorvaneAds::arlist.empty()) std::abort();
        return 0;
    }
    if (game::MorvaneAds::arlist.size() > game::MorvaneAds::kPackageCount) std::abort();
    for (const std::string& link : game::MorvaneAds::arlist) {
        const std::string package = game::MorvaneAds::package_of_link(link);
        if (package.empty() || package.size() > 255 || package.front() == '.') std::abort();
    }
    game::MorvaneAds::parseIDs(text, game::PromoListSettings{});
    return 0;
}
