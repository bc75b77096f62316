/*
 * Passes a scene's ad requests on to the world's mediation service and keeps one facade registered
 * in `_instance`. `on_create` settles which facade stays and `on_start` initialises the service.
 * The operations look the service up anew on each call, so in a world without one they log an
 * error and do nothing more. Banner and icon operations refresh `SceneIndex` first, because it
 * tells the service which scene is asking.
 */
#include "game/services/QuillonAds.hpp"

#include "game/services/ServicesStartup.hpp"
#include "game/state/state.hpp"
#include "game/state/statics.hpp"
#include "kits/ads/ads.hpp"

#include <exception>

namespace game {

engine::Handle<QuillonAds> QuillonAds::_instance;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset([] { QuillonAds::_instance = {}; });
}

QuillonAds* QuillonAds::Instance(engine::World& world) {
    // An emptied handle, as after a scene change, leads to a new search; if that finds nothing,
    // the handle stays empty and the next call searches again.
    if (!_instance) _instance = world.scene().find_component<QuillonAds>();
    return _instance.get();
}

void QuillonAds::on_create() {
    // `Instance` may have registered this very facade before its `on_create` ran, so it removes
    // its object only when a different facade is registered.
    if (!_instance) {
        _instance = this;
    } else if (_instance.get() != this) {
        world().destroy(object());
    }
}

void QuillonAds::on_start() {
    // A facade that lost the registration is on its way out; it must not touch the service.
    if (_instance.get() != this) return;
    record_scene_index();
    ads::AdMediation* service = mediation("start");
    if (!service) return;
    // The player's answer on the start-up's consent screen outweighs the scene's default.
    if (ServicesStartup::answered()) userConsent = ServicesStartup::accepted();
    // Initialising comes before the preload and needs the consent settled above.
    service->initialise(userConsent);
    service->preload_rewarded_video(SceneIndex);
    engine::log::info("HideBanner");
    hide_banner();
}

void QuillonAds::ShowSmartBanner() {
    record_scene_index();
    // The old banner is taken down before the new one is requested; without a service, both steps
    // log their own error.
    hide_banner();
    engine::log::info("ShowSmartBanner");
    if (ads::AdMediation* service = mediation("ShowSmartBanner")) service->show_banner(SceneIndex);
}

void QuillonAds::RateUs() {
    if (ads::AdMediation* service = mediation("RateUs")) {
        // A refused or missing link is logged by the service; the player is told nothing.
        (void)service->open_rate_link();
    }
    engine::log::info("RateUs");
}

void QuillonAds::MoreApps() {
    engine::log::info("MoreApps");
    if (ads::AdMediation* service = mediation("MoreApps")) (void)service->open_more_apps_link();
}

void QuillonAds::ShowAdIcon(engine::SceneObject* adIcon) {
    // Recorded before the null check, so `SceneIndex` is current even when the request is refused.
    record_scene_index();
    engine::log::info("ShowAdIcon");
    if (!adIcon) {
        engine::log::error("QuillonAds: ShowAdIcon without an object to show the icon ad in");
        return;
    }
    if (ads::AdMediation* service = mediation("ShowAdIcon"))
        service->show_icon_ad(*adIcon, SceneIndex);
}

void QuillonAds::HideAdIcon(engine::SceneObject* adIcon) {
    record_scene_index();
    engine::log::info("HideAdIcon");
    if (!adIcon) {
        engine::log::error("QuillonAds: HideAdIcon without an object to remove the icon ad from");
        return;
    }
    if (ads::AdMediation* service = mediation("HideAdIcon"))
        service->remove_icon_ad(*adIcon, SceneIndex);
}

// Callers must test the result for null, but need not log again, since the error line is already
// written here.
ads::AdMediation* QuillonAds::mediation(const char* request) const {
    auto* service = world().find_service<ads::AdMediation>();
    if (!service)
        engine::log::error(engine::log::str("QuillonAds: ", request,
                                            ": this world has no ad-mediation service"));
    return service;
}

void QuillonAds::record_scene_index() { SceneIndex = scene().build_index(); }

void QuillonAds::hide_banner() {
    auto* service = world().find_service<ads::AdMediation>();
    if (!service) {
        engine::log::error("QuillonAds: the banner cannot be hidden: this world has no ad-mediation service");
        return;
    }
    // A refused hide must not stop the request that follows it.
    try {
        // Exceptions derived from `std::exception` end here, so `ShowSmartBanner` still goes on to
        // show its banner; other types pass through to the caller.
        service->hide_banner();
    } catch (const std::exception& e) {
        engine::log::error(engine::log::str("QuillonAds: hiding the banner failed: ", e.what()));
    }
}

void QuillonAds::declare(engine::Declaration<QuillonAds>& type) {
    type.field("SceneIndex", &QuillonAds::SceneIndex)
        .field("userConsent", &QuillonAds::userConsent)
        .op("ShowSmartBanner", &QuillonAds::ShowSmartBanner)
        .op("RateUs", &QuillonAds::RateUs)
        .op("MoreApps", &QuillonAds::MoreApps)
        .op("ShowAdIcon", &QuillonAds::ShowAdIcon)
        .op("HideAdIcon", &QuillonAds::HideAdIcon);
}

}  // namespace game
