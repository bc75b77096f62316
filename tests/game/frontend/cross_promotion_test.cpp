// The shipped main menu's cross-promotion icon: its close button hides it for 11 s of game time
// and a tap on it opens the store page of the game it shows.
#include "tests/game/frontend/front_end_fixture.hpp"

namespace game::testing {
namespace {

class MenuIcon : public FrontEnd {};

TEST_F(MenuIcon, TheCloseButtonHidesTheIconAndItComesBack) {
    open("MainMenu");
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
