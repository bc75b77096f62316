/*
 * Drives the ad facade and the icon ad against the fixture's mediation service and judges them by
 * the ordered requests that reach it. Tests that depend on a placement first enter a scene,
 * because the active scene's build index selects the placement; the test configuration fills index
 * 2 only. Facades start up in the frame after they are added, so a test runs a frame before it
 * reads the requests, and clears the list where only later ones matter.
 */
#include "game/services/services.hpp"
#include "tests/game/services/services_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>

namespace game::testing {
namespace {

using ::testing::ElementsAre;
using K = ads::AdRequestKind;

class AdsFacade : public ServicesFixture {
protected:
    /// Moves the world into a scene of the given build index (empty), one frame later.
    void enter_scene(std::string name, int build_index) {
        // The frame carries out the scene change. Clearing comes after it, so requests made while
        // the old scene went away do not count in the test.
        world().change_scene(std::move(name), build_index, nullptr);
        frames(1);
        mediation().clear_requests();
    }
    // Keeps just the kind of each request, in the order made, so a test can compare a whole
    // sequence. The result is a copy that later requests do not change.
    std::vector<K> kinds() {
        std::vector<K> out;
        for (const ads::AdRequest& r : mediation_requests()) out.push_back(r.kind);
        return out;
    }
    const std::vector<ads::AdRequest>& mediation_requests() { return mediation().requests(); }
};

TEST_F(AdsFacade, OneFacadeServesAtATime) {
    enter_scene("MainMenu", 2);
    engine::SceneObject& first_object = object("Ads");
    QuillonAds& first = first_object.add<QuillonAds>();
    engine::SceneObject& second_object = object("Ads (copy)");
    second_object.add<QuillonAds>();
    // Both the start-up of the first facade and the removal of the duplicate are done by the end
    // of this frame.
    frames(1);

    EXPECT_EQ(QuillonAds::Instance(world()), &first);
    EXPECT_EQ(world().scene().find("Ads (copy)"), nullptr) << "the second facade removes its object";
    // Only the registered facade initialised the service.
    const std::vector<K> asked = kinds();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), K::initialise), 1);

    world().destroy(first_object);
    frames(1);
    EXPECT_EQ(QuillonAds::Instance(world()), nullptr) << "the registration went with its object";
    QuillonAds& next = object("Ads").add<QuillonAds>();
    EXPECT_EQ(QuillonAds::Instance(world()), &next);
    // Emptying the registration while the facade still lives forces Instance to take its second
    // path, a search of the scene.
    QuillonAds::_instance = {};
    EXPECT_EQ(QuillonAds::Instance(world()), &next) << "an unregistered facade is found in the scene";
}

TEST_F(AdsFacade, StartsTheServiceWithConsentPreloadsAndHidesTheBanner) {
    enter_scene("MainMenu", 2);
    engine::log::Capture log;
    QuillonAds& facade = object("Ads").add<QuillonAds>();
    // Set after the facade is added but before its first frame; the service still receives it, so
    // consent is handed over at start-up and must be set by then.
    facade.userConsent = true;
    frames(1);

    EXPECT_EQ(facade.SceneIndex, 2);
    EXPECT_THAT(kinds(), ElementsAre(K::initialise, K::preload_rewarded, K::hide_banner));
    EXPECT_TRUE(mediation().user_consent());
    EXPECT_EQ(mediation_requests()[1].scene_index, 2);
    EXPECT_TRUE(mediation().rewarded_video_ready(2));
    EXPECT_TRUE(log.contains("HideBanner"));
}

TEST_F(AdsFacade, ShowsTheBannerOfTheActiveScene) {
    enter_scene("MainMenu", 2);
    QuillonAds& facade = object("Ads").add<QuillonAds>();
    frames(1);
    // Drops the start-up requests, which already include a hide_banner that would blur the
    // sequence checked below.
    mediation().clear_requests();
    engine::log::Capture log;

    facade.ShowSmartBanner();
    // Each show is preceded by a hide, so the show request is at index 1.
    EXPECT_THAT(kinds(), ElementsAre(K::hide_banner, K::show_banner));
    EXPECT_EQ(mediation_requests()[1].scene_index, 2);
    EXPECT_TRUE(mediation_requests()[1].served);
    EXPECT_NE(mediation().banner(), nullptr);
    EXPECT_TRUE(log.contains("ShowSmartBanner"));

    enter_scene("Game_Play", 5);
    QuillonAds& gameplay = object("Ads").add<QuillonAds>();
    frames(1);
    gameplay.ShowSmartBanner();
    EXPECT_EQ(gameplay.SceneIndex, 5);
    // The request is still made and recorded, only not served. The last entry is read because the
    // new facade's start-up requests come before it.
    EXPECT_FALSE(mediation_requests().back().served) << "no banner is configured for scene 5";
}

TEST_F(AdsFacade, HandsTheConfiguredStoreLinksToTheLinkOpener) {
    QuillonAds& facade = object("Ads").add<QuillonAds>();
    engine::log::Capture log;
    // No scene is entered: the links come from the configuration and need no placement.
    facade.RateUs();
    facade.MoreApps();
    EXPECT_THAT(io().links().opened(), ElementsAre("market://details?id=com.example.longshot",
                                                   "market://search?q=pub:Example"));
    EXPECT_TRUE(log.contains("RateUs"));
    EXPECT_TRUE(log.contains("MoreApps"));
}

TEST_F(AdsFacade, AnIconAdLivesInsideItsHostWhileTheHostIsActive) {
    enter_scene("MainMenu", 2);
    object("Ads").add<QuillonAds>();
    engine::SceneObject& host = object("IconSlot");
    // The host is switched off before the icon ad is added, so nothing is shown until the host is
    // switched on below.
    host.set_active(false);
    host.add<QuillonIconAd>();
    frames(1);
    mediation().clear_requests();
    engine::log::Capture log;

    host.set_active(true);
    // No frame has run since the host became active, so the request is made within set_active
    // itself.
    EXPECT_THAT(kinds(), ElementsAre(K::show_icon));
    EXPECT_EQ(mediation_requests()[0].object, "IconSlot");
    EXPECT_EQ(mediation_requests()[0].scene_index, 2);
    EXPECT_NE(mediation().icon_ad(host), nullptr);
    EXPECT_TRUE(log.contains("QuillonIconAd OnEnable"));

    host.set_active(false);
    frames(1);
    // The list was not cleared, so the earlier show_icon still stands before the removal.
    EXPECT_THAT(kinds(), ElementsAre(K::show_icon, K::remove_icon));
    EXPECT_EQ(mediation().icon_ad(host), nullptr);
    EXPECT_TRUE(log.contains("QuillonIconAdOnDisable"));
}

TEST_F(AdsFacade, TheIconAdCanBeTakenDownWhileItsHostStaysActive) {
    enter_scene("MainMenu", 2);
    object("Ads").add<QuillonAds>();
    engine::SceneObject& host = object("IconSlot");
    QuillonIconAd& icon = host.add<QuillonIconAd>();
    frames(1);
    ASSERT_NE(mediation().icon_ad(host), nullptr);

    icon.Deactivate();
    frames(1);
    EXPECT_TRUE(host.active_self());
    EXPECT_EQ(mediation().icon_ad(host), nullptr);
}

TEST_F(AdsFacade, LeavingTheSceneTakesTheIconAdDownAndTheNextSceneFindsItsOwnFacade) {
    enter_scene("MainMenu", 2);
    object("Ads").add<QuillonAds>();
    engine::SceneObject& host = object("IconSlot");
    host.add<QuillonIconAd>();
    frames(1);
    mediation().clear_requests();

    world().change_scene("Game_Play", 5, [](engine::World& w) {
        w.create_object("Ads").add<QuillonAds>();
    });
    // Leaves time for the scene change and then for the new facade to start and take its scene
    // index.
    frames(2);
    const std::vector<K> asked = kinds();
    // Searches instead of comparing the full list, because the new facade adds its own start-up
    // requests to it.
    EXPECT_NE(std::find(asked.begin(), asked.end(), K::remove_icon), asked.end());
    ASSERT_NE(QuillonAds::Instance(world()), nullptr);
    EXPECT_EQ(QuillonAds::Instance(world())->SceneIndex, 5);
}

TEST_F(AdsFacade, WithoutAFacadeTheIconAdOnlyLogs) {
    engine::log::Capture log;
    engine::SceneObject& host = object("IconSlot");
    // The host is active, so the icon ad is enabled on being added. Both log lines appear without
    // a frame, but with no facade no request reaches the service.
    host.add<QuillonIconAd>();
    host.set_active(false);
    EXPECT_TRUE(mediation().requests().empty());
    EXPECT_TRUE(log.contains("QuillonIconAd OnEnable"));
    EXPECT_TRUE(log.contains("QuillonIconAdOnDisable"));
}

}  // namespace
}  // namespace game::testing
