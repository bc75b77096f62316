#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <cstdint>

namespace ads {
class AdMediation;
}

namespace game {

/// The ads facade of a scene: forwards banner, icon-ad, rating and more-apps requests to the
/// world's `ads::AdMediation` service. One facade serves at a time: a second one created while
/// another is registered removes its own scene object. The registration lasts as long as the
/// facade's scene object, so the first lookup after a scene change finds the new scene's facade.
class QuillonAds : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<QuillonAds>& type);

    /// The registered facade; empty at start and once its object is gone.
    static engine::Handle<QuillonAds> _instance;

    /// Build index of the active scene, recorded at start and at every banner and icon request.
    int32_t SceneIndex = 0;
    /// Passed to the ad-mediation service when it is initialised.
    bool userConsent = false;

    /// The registered facade; when none is (or it went with its scene), the first active facade
    /// of `world`'s scene, which then becomes the registered one. Null when the scene has none.
    static QuillonAds* Instance(engine::World& world);

    /// Hides the current banner, then shows the banner configured for this scene.
    void ShowSmartBanner();
    /// Hands the configured rating link (this app's store page) to the link opener.
    void RateUs();
    /// Hands the configured more-apps link (the maker's store listing) to the link opener.
    void MoreApps();
    /// Shows this scene's icon ad inside `adIcon`; nothing (logged) without an object.
    void ShowAdIcon(engine::SceneObject* adIcon);
    /// Removes the icon ad from `adIcon`; nothing (logged) without an object.
    void HideAdIcon(engine::SceneObject* adIcon);

    void on_create() override;
    /// Initialises the service with `userConsent`, preloads this scene's rewarded video and
    /// hides any banner.
    void on_start() override;

private:
    /// The world's ad-mediation service, or null after an error line naming `request`.
    ads::AdMediation* mediation(const char* request) const;
    void record_scene_index();
    void hide_banner();
};

}  // namespace game
