/*
 * Ties each component type to the name scene files use for it, so changing a string here breaks
 * files holding the old one.
 */
#include "game/services/services.hpp"

namespace game {

void register_services_types() {
    engine::register_type<QuillonAds>("QuillonAds");
    engine::register_type<QuillonIconAd>("QuillonIconAd");
    engine::register_type<MiniADdIcon_script>("MiniADdIcon_script");

    engine::register_type<ServicesStartup>("ServicesStartup");
    engine::register_type<ServicesConfig>("ServicesConfig");
    engine::register_type<RewardWheel>("RewardWheel");
}

}  // namespace game
