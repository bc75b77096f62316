#pragma once
/// The monetisation services as the game uses them: the analytics wrapper, the ads facade and
/// its icon-ad host, the promotion list and the promotion server client with its stages, the cross-promotion icon, the services' small utilities, the start-up scene
/// (splash, consent) and the reward wheel.

#include "game/services/CustomAnalytics.hpp"
#include "game/services/MiniADdIcon_script.hpp"
#include "game/services/MorvaneAds.hpp"
#include "game/services/NetworkHandler.hpp"
#include "game/services/QuillonNetworkHandlerDelegate.hpp"
#include "game/services/QuillonAds.hpp"
#include "game/services/QuillonIconAd.hpp"
#include "game/services/RewardWheel.hpp"
#include "game/services/ServicesConfig.hpp"
#include "game/services/ServicesStartup.hpp"
#include "game/services/UtilsSdk.hpp"

namespace game {

/// Registers the services components for scene files.
void register_services_types();

}  // namespace game
