#pragma once
#include "engine/core/core.hpp"
#include "kits/ads/ads_config.hpp"

#include <string>
#include <vector>

namespace engine {
class Screen;
}

namespace ads {

/// The height of a smart banner on `screen`, in pixels: 32, 50 or 90 density-independent
/// pixels (160 to the inch) as the screen is up to 400, up to 720 or over 720 of them high.
float smart_banner_height(const engine::Screen& screen);

/// The kinds of request the game makes of the ad-mediation service.
enum class AdRequestKind {
    initialise, hide_banner, show_banner, show_icon, remove_icon, preload_rewarded, rate_link,
    more_apps_link
};

/// One request, as asked. Tests read them in order.
struct AdRequest {
    AdRequestKind kind = AdRequestKind::initialise;
    /// The scene (build index) it was for; -1 when the request has none.
    int scene_index = -1;
    /// Name of the object an icon ad was asked inside; empty otherwise.
    std::string object;
    /// The consent flag of `initialise`.
    bool consent = false;
    /// Whether a placement (or link) was configured for it.
    bool served = false;
};

/// The ad-mediation service of one world: banners, icon ads, rewarded videos and the two store
/// links, all configured per scene build index (see `AdsConfig`). Ads are widgets in the
/// current scene: a banner is an object "AdBanner" with its own canvas drawn over everything,
/// an icon ad a child "AdIcon" filling its host object; both carry an `AdWidget`. Every request
/// is recorded, whether or not it could be served. Add it with
/// `world.add_subsystem<ads::AdMediation>(world, config)`.
class AdMediation : public engine::Subsystem {
public:
    /// Canvas order of banners: above the game's interface.
    static constexpr int kBannerSortOrder = 30000;

    AdMediation(engine::World& world, AdsConfig config = {});

    const AdsConfig& config() const { return config_; }

    void initialise(bool user_consent);
    bool initialised() const { return initialised_; }
    bool user_consent() const { return consent_; }

    /// Removes the banner shown, if any.
    void hide_banner();
    /// Shows the banner of `scene_index` in place of any other; nothing (logged) when that scene
    /// has no banner placement.
    void show_banner(int scene_index);
    /// The banner's object while one shows, else null.
    engine::SceneObject* banner() const { return banner_.get(); }

    /// Shows the icon ad of `scene_index` inside `host` (once per host).
    void show_icon_ad(engine::SceneObject& host, int scene_index);
    /// Removes the icon ads shown inside `host`.
    void remove_icon_ad(engine::SceneObject& host, int scene_index);
    /// The icon ad inside `host`, or null.
    engine::SceneObject* icon_ad(const engine::SceneObject& host) const;

    /// Loads the rewarded video of `scene_index` so it can play at once later.
    void preload_rewarded_video(int scene_index);
    bool rewarded_video_ready(int scene_index) const;

    /// The configured store page of this app (empty when not configured).
    std::string rate_link();
    /// The configured store listing of the maker's other apps (empty when not configured).
    std::string more_apps_link();
    /// Hands the rating link to the world's link opener (engine::Io).
    engine::Outcome<void> open_rate_link();
    /// Hands the more-apps link to the world's link opener (engine::Io).
    engine::Outcome<void> open_more_apps_link();

    const std::vector<AdRequest>& requests() const { return requests_; }
    void clear_requests() { requests_.clear(); }

private:
    AdRequest& record(AdRequestKind kind, int scene_index);
    engine::Outcome<void> open(const std::string& link, const char* what);

    engine::World& world_;
    AdsConfig config_;
    std::vector<AdRequest> requests_;
    engine::Handle<engine::SceneObject> banner_;
    std::vector<engine::Handle<engine::SceneObject>> icons_;
    std::vector<int> rewarded_ready_;
    bool initialised_ = false;
    bool consent_ = false;
};

}  // namespace ads
