#include "ads_fixture.hpp"

#include "engine/ui/ui.hpp"

#include <gmock/gmock.h>

namespace ads::testing {
namespace {

constexpr double kFrame = 1.0 / 60;

AdsConfig two_scenes() {
    AdsConfig c;
    c.rate_link = "market://details?id=com.example.game";
    c.more_apps_link = "market://search?q=pub:Example";
    c.banners = {Placement{.scene_index = 2, .unit = "menu-banner", .position = BannerPosition::bottom, .height = 90},
                 Placement{.scene_index = 3, .unit = "play-banner", .position = BannerPosition::top, .height = 60}};
    c.icons = {Placement{.scene_index = 2, .unit = "menu-icon", .position = BannerPosition::bottom, .height = 90}};
    c.rewarded = {Placement{.scene_index = 2, .unit = "menu-reward", .position = BannerPosition::bottom, .height = 90}};
    return c;
}

class MediationTest : public ServicesTest {
protected:
    AdMediation& ads = world.add_subsystem<AdMediation>(world, two_scenes());

    void frame() { world.step(kFrame); }
    std::vector<AdRequestKind> kinds() const {
        std::vector<AdRequestKind> out;
        for (const AdRequest& r : ads.requests()) out.push_back(r.kind);
        return out;
    }
};

TEST_F(MediationTest, RecordsEveryRequestInOrderServedOrNot) {
    engine::SceneObject& host = world.create_object("IconHost");
    ads.initialise(true);
    ads.preload_rewarded_video(2);
    ads.hide_banner();
    ads.show_banner(7);  // no placement for scene 7
    ads.show_icon_ad(host, 2);
    ads.remove_icon_ad(host, 2);
    (void)ads.rate_link();
    (void)ads.more_apps_link();

    using K = AdRequestKind;
    EXPECT_THAT(kinds(), ::testing::ElementsAre(K::initialise, K::preload_rewarded, K::hide_banner, K::show_banner,
                                                K::show_icon, K::remove_icon, K::rate_link, K::more_apps_link));
    const auto& r = ads.requests();
    EXPECT_TRUE(r[0].consent);
    EXPECT_EQ(r[1].scene_index, 2);
    EXPECT_EQ(r[3].scene_index, 7);
    EXPECT_FALSE(r[3].served);
    EXPECT_EQ(r[4].object, "IconHost");
    EXPECT_TRUE(r[4].served);
    EXPECT_TRUE(ads.initialised());
    EXPECT_TRUE(ads.user_consent());
}

TEST_F(MediationTest, ABannerIsAWidgetOverTheInterfaceUntilHidden) {
    ads.show_banner(2);
    engine::SceneObject* banner = ads.banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->name(), "AdBanner");
    ASSERT_NE(banner->get<engine::Canvas>(), nullptr);
    EXPECT_EQ(banner->get<engine::Canvas>()->sort_order, AdMediation::kBannerSortOrder);
    ASSERT_NE(banner->get<AdWidget>(), nullptr);
    EXPECT_EQ(banner->get<AdWidget>()->Unit, "menu-banner");
    EXPECT_EQ(banner->get<AdWidget>()->Kind, AdKind::banner);
    auto* strip = banner->find_child("Banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_NE(strip->get<engine::UiImage>(), nullptr);
    EXPECT_EQ(strip->get<engine::UiTransform>()->anchor_min.y, 0.0f) << "along the bottom";

    // Another scene's banner replaces it, along the top.
    ads.show_banner(3);
    frame();
    int banners = 0;
    world.scene().for_each_object([&](engine::SceneObject& o) { banners += o.name() == "AdBanner"; });
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(ads.banner()->get<AdWidget>()->Unit, "play-banner");
    EXPECT_EQ(ads.banner()->find_child("Banner")->get<engine::UiTransform>()->anchor_min.y, 1.0f);

    ads.hide_banner();
    EXPECT_EQ(ads.banner(), nullptr);
    frame();
    EXPECT_EQ(world.scene().find("AdBanner"), nullptr);
}

TEST_F(MediationTest, ASceneWithoutABannerPlacementShowsNone) {
    ads.show_banner(9);
    EXPECT_EQ(ads.banner(), nullptr);
    EXPECT_FALSE(ads.requests().back().served);
}

TEST_F(MediationTest, TheBannerEndsWithItsScene) {
    ads.show_banner(2);
    world.change_scene("Game_Play", 3, nullptr);
    frame();
    EXPECT_EQ(ads.banner(), nullptr);
}

TEST_F(MediationTest, AnIconAdFillsItsHostOnceAndGoesWhenRemoved) {
    engine::SceneObject& host = world.create_object("IconHost");
    host.add<engine::UiTransform>();
    ads.show_icon_ad(host, 2);
    ads.show_icon_ad(host, 2);
    ASSERT_EQ(host.child_count(), 1u);
    engine::SceneObject* icon = ads.icon_ad(host);
    ASSERT_EQ(icon, host.child(0));
    EXPECT_EQ(icon->name(), "AdIcon");
    EXPECT_EQ(icon->get<AdWidget>()->Kind, AdKind::icon);
    EXPECT_EQ(icon->get<AdWidget>()->Unit, "menu-icon");

    engine::SceneObject& other = world.create_object("OtherHost");
    ads.show_icon_ad(other, 3);  // no icon placement for scene 3
    EXPECT_EQ(other.child_count(), 0u);

    ads.remove_icon_ad(host, 2);
    EXPECT_EQ(ads.icon_ad(host), nullptr);
    frame();
    EXPECT_EQ(host.child_count(), 0u);
}

TEST_F(MediationTest, RewardedVideosArePreloadedPerScene) {
    ads.preload_rewarded_video(2);
    ads.preload_rewarded_video(4);
    EXPECT_TRUE(ads.rewarded_video_ready(2));
    EXPECT_FALSE(ads.rewarded_video_ready(4));
}

TEST_F(MediationTest, LinksOpenThroughTheLinkOpener) {
    ASSERT_TRUE(ads.open_rate_link());
    ASSERT_TRUE(ads.open_more_apps_link());
    EXPECT_THAT(io.links().opened(), ::testing::ElementsAre("market://details?id=com.example.game",
                                                            "market://search?q=pub:Example"));
}

TEST(MediationWithoutSetup, UnconfiguredLinksAndAMissingOpenerFailQuietly) {
    engine::World world;
    AdMediation& bare = world.add_subsystem<AdMediation>(world);
    EXPECT_FALSE(bare.open_rate_link());
    EXPECT_EQ(bare.rate_link(), "");

    engine::World other;
    AdMediation& configured = other.add_subsystem<AdMediation>(other, two_scenes());
    EXPECT_FALSE(configured.open_more_apps_link()) << "no engine::Io in this world";
}

}  // namespace
}  // namespace ads::testing
