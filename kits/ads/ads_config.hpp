#pragma once
#include "engine/io/io.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ads {

/// Where a banner sits on the screen.
enum class BannerPosition { top, bottom };

/// One ad placement of one scene (by build index).
struct Placement {
    int scene_index = 0;
    /// The ad unit's id at the mediation: letters, digits, '_', '-' and '.'.
    std::string unit;
    BannerPosition position = BannerPosition::bottom;  ///< banners only
    /// Banners only: the strip's height in screen pixels; 0 (no "height" in the file) sizes a
    /// smart banner by the screen's height (see `smart_banner_height`).
    float height = 0.0f;
};

/// The ad-mediation configuration, shipped as assets/streaming/ads.json:
///
///     { "rate_link": "market://details?id=...", "more_apps_link": "market://search?q=...",
///       "banners":  [ { "scene": 2, "unit": "menu-banner", "position": "bottom" },
///                     { "scene": 5, "unit": "play-banner", "position": "top", "height": 70 } ],
///       "icons":    [ { "scene": 2, "unit": "menu-icon" } ],
///       "rewarded": [ { "scene": 3, "unit": "shop-reward" } ] }
struct AdsConfig {
    std::string rate_link;
    std::string more_apps_link;
    std::vector<Placement> banners;
    std::vector<Placement> icons;
    std::vector<Placement> rewarded;

    /// The placement of `scene_index` in `list`, or null.
    static const Placement* find(const std::vector<Placement>& list, int scene_index);
};

/// Limits of the configuration file.
inline constexpr std::size_t kMaxConfigBytes = 64 * 1024;
inline constexpr std::size_t kMaxPlacements = 256;
inline constexpr int kMaxSceneIndex = 1023;
inline constexpr std::size_t kMaxUnitBytes = 64;

/// The file name of the configuration among the streaming assets.
inline constexpr std::string_view kConfigFileName = "ads.json";

/// Reads and checks a configuration document. Everything is checked: unknown keys, kinds,
/// scene indexes (0..`kMaxSceneIndex`, each at most once per list), unit ids, positions, heights
/// and links (they must be openable). The message names the offending entry and field.
engine::Outcome<AdsConfig> parse_ads_config(std::string_view text);
/// Reads `kConfigFileName` from `folder` (the streaming assets) and checks it.
engine::Outcome<AdsConfig> load_ads_config(const engine::FileFolder& folder);

}  // namespace ads
