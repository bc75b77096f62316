// The shipped main menu's cross-promotion icon: its close button hides it for 11 s of game time
// and a tap on it opens the store page of the game it shows.
#include "tests/game/frontend/front_end_fixture.hpp"

namespace game::testing {
namespace {

// A 1 x 1 PNG: an icon that a promoted game's cached file holds.
constexpr uint8_t kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x38, 0x61, 0xa3, 0xf1, 0x1f, 0x00, 0x05, 0x28, 0x02, 0x2c,
    0x27, 0xfa, 0x01, 0xdb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class MenuIcon : public FrontEnd {
protected:
    /// Promotes one game whose icon is already cached (no network needed) and waits for the
    /// menu's icon to show it.
    void show_a_cached_icon() {
        const std::string package = "com.maker.sniper";
        ASSERT_TRUE(io().data_folder().write_bytes(MiniADdIcon_script::cache_file_name(package), kTinyPng));
        for (std::string& slot : MorvaneAds::arrpackages) slot = "http://127.0.0.1/icons/" + package + ".png";
        ASSERT_TRUE(frames_until([&] { return image_shown(); }));
    }
    bool image_shown() {
        const auto* image = find("MenuMiniAdIcon")->get<engine::UiImage>();
        return image && image->is_active_and_enabled();
    }
};

TEST_F(MenuIcon, WithNothingToPromoteNeitherTheIconNorItsCloseButtonShows) {
    open("MainMenu");
    for (std::string& slot : MorvaneAds::arrpackages) slot.clear();
    frames(30);
    EXPECT_FALSE(image_shown()) << "an empty box where no icon is";
    EXPECT_FALSE(visible("MenuMiniAdIconClose")) << "a close button over nothing";
}

TEST_F(MenuIcon, TheCloseButtonShowsWithTheIconOnItsTopRightCorner) {
    for (auto [width, height] : {std::pair{1280, 720}, {1560, 720}, {1024, 768}, {3200, 1440}}) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        world().service<engine::Screen>().set_size(width, height);
        open("MainMenu");
        show_a_cached_icon();
        ASSERT_TRUE(visible("MenuMiniAdIconClose"));
        const engine::Rect icon = find("MenuMiniAdIcon")->get<engine::UiTransform>()->screen_rect();
        const engine::Rect close = find("MenuMiniAdIconClose")->get<engine::UiTransform>()->screen_rect();
        // On the top edge, flush with the right one: touching the corner, not over the icon.
        EXPECT_NEAR(close.max().x, icon.max().x, 0.5f);
        EXPECT_NEAR(close.y, icon.max().y, 0.5f);
        EXPECT_LT(close.width, icon.width / 2);
    }
}

TEST_F(MenuIcon, TheCloseButtonHidesTheIconAndItComesBack) {
    open("MainMenu");
    show_a_cached_icon();
    ASSERT_TRUE(visible("MenuMiniAdIcon"));
    auto* icon = find("MenuMiniAdIcon")->get<MiniADdIcon_script>();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->switchadicon);
    EXPECT_EQ(find("MenuMiniAdIcon")->child(0)->name(), "MenuMiniAdIconNext") << "the next icon's image is child 0";

    tap("MenuMiniAdIconClose");
    EXPECT_FALSE(visible("MenuMiniAdIcon"));
    game_seconds(10.5);
    EXPECT_FALSE(visible("MenuMiniAdIcon"));
    game_seconds(1.0);
    EXPECT_TRUE(visible("MenuMiniAdIcon"));
}

TEST_F(MenuIcon, ATapOpensTheStorePageOfTheGameShown) {
    open("MainMenu");
    auto* icon = find("MenuMiniAdIcon")->get<MiniADdIcon_script>();
    icon->miniicon_url = "market://details?id=com.maker.sniper";
    tap("MenuMiniAdIcon");
    EXPECT_EQ(io().links().opened(), std::vector<std::string>{"market://details?id=com.maker.sniper"});
    EXPECT_TRUE(sent("NativeAd_Click2"));
}

}  // namespace
}  // namespace game::testing
