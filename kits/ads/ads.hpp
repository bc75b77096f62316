#pragma once
/// The maker's services as the game sees them: the ad-mediation service (banners, icon ads,
/// rewarded videos, store links, configured by assets/streaming/ads.json) and the analytics
/// service (one-name events kept in memory and in the data folder's events log).
///
///     auto config = ads::load_ads_config(io.streaming_assets());
///     auto& mediation = world.add_subsystem<ads::AdMediation>(world, config ? config.value() : ads::AdsConfig{});
///     auto& analytics = world.add_subsystem<ads::Analytics>(world);

#include "kits/ads/ad_mediation.hpp"
#include "kits/ads/ad_widget.hpp"
#include "kits/ads/ads_config.hpp"
#include "kits/ads/analytics.hpp"
#include "kits/ads/promo_cipher.hpp"
#include "kits/ads/promo_service.hpp"

namespace ads {

/// Registers "AdWidget" for scene files.
void register_types();

}  // namespace ads
