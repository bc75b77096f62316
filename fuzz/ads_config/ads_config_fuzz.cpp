// The ads configuration ships with the app but is edited by hand: any bytes must give a
// configuration or a message, never a crash, and whatever is accepted must hold its limits.
#include "kits/ads/ads_config.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto config = ads::parse_ads_config(text);
    if (config.ok() == !config.error().empty()) std::abort();
    if (!config.ok()) return 0;
    for (const auto* list : {&config.value().banners, &config.value().icons, &config.value().rewarded}) {
        if (list->size() > ads::kMaxPlacements) std::abort();
        for (const ads::Placement& p : *list) {
            if (p.scene_index < 0 || p.scene_index > ads::kMaxSceneIndex) std::abort();
            if (p.unit.empty() || p.unit.size() > ads::kMaxUnitBytes) std::abort();
        }
    }
    return 0;
}
