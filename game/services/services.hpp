#pragma once
/// The monetisation services as the game uses them: the analytics wrapper, the ads facade and
/// its icon-ad host, the promotion list and the services' small utilities.

#include "game/services/CustomAnalytics.hpp"
#include "game/services/MorvaneAds.hpp"
#include "game/services/QuillonAds.hpp"
#include "game/services/QuillonIconAd.hpp"
#include "game/services/UtilsSdk.hpp"

namespace game {

/// Registers the services components for scene files.
void register_services_types();

}  // namespace game
