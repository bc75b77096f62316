#include "engine/data/declaration.hpp"
#include "game/services/services.hpp"

namespace game {

void register_services_types() {
    engine::declare_type<QuillonAds>("QuillonAds")
        .field("SceneIndex", &QuillonAds::SceneIndex)
        .field("userConsent", &QuillonAds::userConsent)
        .op("ShowSmartBanner", &QuillonAds::ShowSmartBanner)
        .op("RateUs", &QuillonAds::RateUs)
        .op("MoreApps", &QuillonAds::MoreApps)
        .op("ShowAdIcon", &QuillonAds::ShowAdIcon)
        .op("HideAdIcon", &QuillonAds::HideAdIcon);

    engine::declare_type<QuillonIconAd>("QuillonIconAd")
        .op("Deactivate", &QuillonIconAd::Deactivate);
}

}  // namespace game
