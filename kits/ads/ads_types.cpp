/*
 * Makes the ad widget known to the engine by name.
 */
#include "kits/ads/ads.hpp"

namespace ads {

void register_types() {
    engine::register_type<AdWidget>("AdWidget");
}

}  // namespace ads
