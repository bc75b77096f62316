/*
 * Exercises the ad mediation subsystem inside a small engine world, from the request a game makes
 * to the widget that appears on screen. Requests go into a log with a served flag, and those that
 * match a placement for their scene build objects in the world: a banner of its own, or an icon
 * under a host. Removal shows at once through the accessors, while the scene's objects are checked
 * after a world step. The smart banner tests build their own worlds with a chosen screen, because
 * the strip's height follows from screen height and density.
 */
#include "ads_fixture.hpp"

#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

#include <gmock/gmock.h>

namespace ads::testing {
namespace {

constexpr double kFrame = 1.0 / 60;

// Scene 2 has a banner, an icon and a rewarded video, while scene 3 has a banner alone, at the
// other edge. The tests use the gaps on purpose: scenes 4, 7 and 9 have no placement, and scene 3
// has no icon. Both banners have fixed heights, so no smart sizing takes part here.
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
    // Initialised after the base class, whose `world` must exist by then. The world keeps the
    // subsystem and this is a reference to it.
    AdMediation& ads = world.add_subsystem<AdMediation>(world, two_scenes());

    void frame() { world.step(kFrame); }
    // Reduces the log to its kinds, so a test can compare the whole sequence in one matcher.
    std::vector<AdRequestKind> kinds() const {
        std::vector<AdRequestKind> out;
        for (const AdRequest& r : ads.requests()) out.push_back(r.kind);
        return out;
    }
};

// Hiding with no banner up and showing a banner for an unplaced scene still leave entries, so the
// log tells what the game asked for and `served` tells what came of it.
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
    // ElementsAre checks the length as well as the order, so an extra or missing entry fails too.
    // The indexes below follow this list: 0 is the consent call, 3 the banner for scene 7, 4 the
    // icon.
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
    // The canvas gives the banner its own sort order, separate from that of the game's interface.
    // The visible strip is a child of it, named "Banner".
    ASSERT_NE(banner->get<engine::Canvas>(), nullptr);
    EXPECT_EQ(banner->get<engine::Canvas>()->sort_order, AdMediation::kBannerSortOrder);
    ASSERT_NE(banner->get<AdWidget>(), nullptr);
    EXPECT_EQ(banner->get<AdWidget>()->Unit, "menu-banner");
    EXPECT_EQ(banner->get<AdWidget>()->Kind, AdKind::banner);
    auto* strip = banner->find_child("Banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_NE(strip->get<engine::UiImage>(), nullptr);
    // The strip's anchor tells its edge: a minimum y of 0 is the bottom of the screen and 1 is the
    // top.
    EXPECT_EQ(strip->get<engine::UiTransform>()->anchor_min.y, 0.0f) << "along the bottom";

    // Another scene's banner replaces it, along the top.
    ads.show_banner(3);
    // One step lets the replaced banner leave the scene before the objects are counted. The
    // comparison adds 1 for each object of that name, so a leftover would make the sum 2.
    frame();
    int banners = 0;
    world.scene().for_each_object([&](engine::SceneObject& o) { banners += o.name() == "AdBanner"; });
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(ads.banner()->get<AdWidget>()->Unit, "play-banner");
    EXPECT_EQ(ads.banner()->find_child("Banner")->get<engine::UiTransform>()->anchor_min.y, 1.0f);

    ads.hide_banner();
    // The accessor is null straight after hiding, whereas the object is looked for in the scene
    // only after a further step.
    EXPECT_EQ(ads.banner(), nullptr);
    frame();
    EXPECT_EQ(world.scene().find("AdBanner"), nullptr);
}

TEST_F(MediationTest, ASceneWithoutABannerPlacementShowsNone) {
    ads.show_banner(9);
    EXPECT_EQ(ads.banner(), nullptr);
    EXPECT_FALSE(ads.requests().back().served);
}

// No hide call is made here: the change from scene 2 to scene 3 alone must clear the banner. Scene
// 3 has a placement of its own, but it is not shown until asked for.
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
    // A repeated request for the same host must not stack a second icon, hence the count of
    // exactly one child below.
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
    // As with banners, the lookup forgets the icon at once and the child count is checked after a
    // step.
    EXPECT_EQ(ads.icon_ad(host), nullptr);
    frame();
    EXPECT_EQ(host.child_count(), 0u);
}

TEST_F(MediationTest, RewardedVideosArePreloadedPerScene) {
    ads.preload_rewarded_video(2);
    ads.preload_rewarded_video(4);
    EXPECT_TRUE(ads.rewarded_video_ready(2));
    // Scene 4 has no rewarded placement, so preloading it leaves nothing ready.
    EXPECT_FALSE(ads.rewarded_video_ready(4));
}

TEST_F(MediationTest, LinksOpenThroughTheLinkOpener) {
    ASSERT_TRUE(ads.open_rate_link());
    ASSERT_TRUE(ads.open_more_apps_link());
    EXPECT_THAT(io.links().opened(), ::testing::ElementsAre("market://details?id=com.example.game",
                                                            "market://search?q=pub:Example"));
}

// Height in dp is pixels * 160 / dpi. Up to 400 dp the strip is 32 dp, up to 720 dp it is 50 dp,
// and above that 90 dp, then scaled back to pixels by dpi / 160. For 1080 pixels at 400 dpi that
// is 432 dp, so 50 dp * 2.5 = 125 pixels. The cases at exactly 400 and 720 dp pin both limits as
// inclusive.
TEST(SmartBanner, TakesItsHeightFromTheScreensHeightInDensityIndependentPixels) {
    struct Case {
        int width, height;
        float dpi;
        float expected;  // pixels
    };
    // The phone and tablet shapes the HUD is laid out at, at densities such screens have.
    const Case cases[] = {
        {1280, 720, 320.0f, 64.0f},    // 360 dp high: 32 dp
        {800, 400, 160.0f, 32.0f},     // 400 dp, the top of the smallest band
        {1560, 720, 160.0f, 50.0f},    // 720 dp, the top of the middle band
        {2400, 1080, 400.0f, 125.0f},  // 432 dp: 50 dp
        {3200, 1440, 560.0f, 175.0f},  // 411 dp: 50 dp
        {1024, 768, 160.0f, 90.0f},    // a tablet, 768 dp: 90 dp
        {2400, 1080, 160.0f, 90.0f},   // 1080 dp
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " at " << c.dpi << " dpi");
        engine::World world;
        world.add_subsystem<engine::Screen>(engine::ScreenSettings{.width = c.width, .height = c.height, .dpi = c.dpi});
        AdsConfig config;
        // Leaving out the height is what asks for a smart banner.
        config.banners = {Placement{.scene_index = 2, .unit = "menu-banner"}};
        AdMediation& ads = world.add_subsystem<AdMediation>(world, config);
        EXPECT_FLOAT_EQ(smart_banner_height(world.service<engine::Screen>()), c.expected);
        ads.show_banner(2);
        ASSERT_NE(ads.banner(), nullptr);
        // The strip's rectangle is read after a step, so that layout has run for this screen size.
        world.step(kFrame);
        const engine::Rect strip = ads.banner()->find_child("Banner")->get<engine::UiTransform>()->screen_rect();
        EXPECT_FLOAT_EQ(strip.height, c.expected);
        EXPECT_FLOAT_EQ(strip.width, float(c.width)) << "across the whole screen";
    }
}

TEST(SmartBanner, FollowsAResizeWhileAFixedHeightStays) {
    engine::World world;
    auto& screen = world.add_subsystem<engine::Screen>(engine::ScreenSettings{.width = 1560, .height = 720});
    AdsConfig config;
    config.banners = {Placement{.scene_index = 2, .unit = "smart"},
                      Placement{.scene_index = 5, .unit = "fixed", .position = BannerPosition::top, .height = 70}};
    AdMediation& ads = world.add_subsystem<AdMediation>(world, config);
    // Steps first so that a resize or a new banner is laid out, and looks the strip up afresh on
    // each call because showing scene 5 replaces the banner object.
    auto strip_height = [&] {
        world.step(kFrame);
        return ads.banner()->find_child("Banner")->get<engine::UiTransform>()->screen_rect().height;
    };
    ads.show_banner(2);
    EXPECT_FLOAT_EQ(strip_height(), 50.0f);
    screen.set_size(2400, 1080);
    EXPECT_FLOAT_EQ(strip_height(), 90.0f);

    ads.show_banner(5);
    EXPECT_FLOAT_EQ(strip_height(), 70.0f);
    // A smart banner would shrink to 32 on this 400 pixel high screen, going by the one pixel per
    // dp the heights above show. The configured 70 must stay.
    screen.set_size(800, 400);
    EXPECT_FLOAT_EQ(strip_height(), 70.0f);
}

// Two separate causes give the same false result: the first world has no link configured, the
// second has a link but nothing to open it with.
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
