// The gun shop of the shipped front-end scene, driven by taps on its buttons by name: buying
// against the coins, browsing and its wraps, jumping to a gun, the notices and the cash label.
#include "tests/game/frontend/front_end_fixture.hpp"

#include <climits>
#include <optional>
#include <string>

namespace game::testing {
namespace {

class GunShop : public FrontEnd {
protected:
    /// Opens the shop from the main menu through the level grid, as a player does.
    void open_shop() {
        open("MainMenu");
        tap("PlayButton");
        tap("ForestButton");
        tap("Level0Button");
        tap("StartButton");
        frames(1);
        ASSERT_TRUE(visible("GunSelectionPanel"));
    }
    /// Taps a browsing button and lets its short wait pass.
    void browse(std::string_view button) {
        tap(button);
        frames(2);
    }
    /// Shows gun `gun` with its model and its locked or owned state: a jump for guns 0 to 5,
    /// browsing on from gun 5 beyond (a jump leaves the buy button of guns 6 to 9 alone).
    void go_to(int gun) {
        tap("Gun" + std::to_string(std::min(gun, 5)) + "Button");
        for (int g = 5; g < gun; ++g) browse("NextGunButton");
        ASSERT_EQ(Guns_Selection::g_no, gun);
    }
    std::string text(std::string_view name) {
        engine::SceneObject* o = find(name);
        return o && o->get<engine::Text>() ? o->get<engine::Text>()->text() : "<no label>";
    }
    bool owned_state() { return !visible("BuyGunButton") && visible("SelectGunButton") && !visible("GunLock"); }
    bool locked_state() { return visible("BuyGunButton") && !visible("SelectGunButton") && visible("GunLock"); }
    bool model_shown(int gun) { return visible("GunModel" + std::to_string(gun)); }
    bool sheet_shown(int gun) { return visible("Gun" + std::to_string(gun) + "Sheet"); }
    int shown_models() {
        int n = 0;
        for (int g = 0; g < kRifleCount; ++g) n += model_shown(g);
        return n;
    }
};

TEST_F(GunShop, ABuyIsChargedOnlyWhenTheStoredCoinsCoverTheGunsPrice) {
    struct Case {
        int gun;
        int32_t coins;
        bool bought;
        int32_t coins_after;
    };
    const Case cases[] = {
        {1, 14999, false, 14999}, {1, 15000, true, 0},      {2, 25000, true, 5000},
        {3, 25000, true, 0},      {4, 29999, false, 29999}, {5, 50000, true, 0},
        {5, 49999, false, 49999}, {1, -15000, false, -15000},
        // A damaged store: a balance at the 32-bit limits neither buys nor wraps around.
        {1, INT32_MIN, false, INT32_MIN}, {5, INT32_MAX, true, INT32_MAX - 50000},
        // Guns 6 to 9 are never sold, whatever the coins.
        {6, 1000000, false, 1000000}, {7, 1000000, false, 1000000},
        {8, 1000000, false, 1000000}, {9, 1000000, false, 1000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gun " << c.gun << " with " << c.coins);
        Guns_Selection::g_no = 0;
        for (int g = 1; g <= 9; ++g) Prefs::set_int(keys::Gun(g), 0);
        Prefs::set_int(keys::Coins, c.coins);
        open_shop();
        go_to(c.gun);
        ASSERT_TRUE(locked_state());
        tap("BuyGunButton");
        EXPECT_EQ(Prefs::get_int(keys::Coins), c.coins_after);
        EXPECT_EQ(Prefs::get_int(keys::Gun(c.gun)), c.bought ? 1 : 0);
        EXPECT_EQ(visible("PurchasedText"), c.bought);
        EXPECT_EQ(visible("LowCashText"), !c.bought);
        EXPECT_EQ(text("CashText"), "$ " + std::to_string(c.bought ? c.coins_after : c.coins));
        if (c.bought) {
            EXPECT_TRUE(owned_state());
            EXPECT_EQ(text("PriceText"), "");
        } else {
            EXPECT_TRUE(locked_state());
        }
    }
}

TEST_F(GunShop, ThePurchasedNoticeGoesAfterThreeSecondsOrAtOnceOnBrowsing) {
    struct Case {
        std::optional<std::string_view> button;  // none: wait
        double seconds;
        bool still_shown;
    };
    const Case cases[] = {{std::nullopt, 2.9, true}, {std::nullopt, 3.05, false},
                          {"NextGunButton", 0.0, false}, {"PreviousGunButton", 0.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.button.value_or("wait") << " " << c.seconds);
        Guns_Selection::g_no = 0;
        Prefs::set_int(keys::Gun(1), 0);
        Prefs::set_int(keys::Coins, 15000);
        open_shop();
        go_to(1);
        tap("BuyGunButton");
        ASSERT_TRUE(visible("PurchasedText"));
        if (c.button) tap(*c.button);
        game_seconds(c.seconds);
        EXPECT_EQ(visible("PurchasedText"), c.still_shown);
    }
}

TEST_F(GunShop, TheLowCashNoticeStaysItsFullTimeAfterARepeatedRefusal) {
    open_shop();
    go_to(1);
    tap("BuyGunButton");
    game_seconds(2.0);
    tap("BuyGunButton");
    game_seconds(2.0);
    EXPECT_TRUE(visible("LowCashText")) << "the first refusal's clearing came too soon";
    game_seconds(1.1);
    EXPECT_FALSE(visible("LowCashText"));
}

TEST_F(GunShop, BrowsingWrapsForwardsToGun0AndBackwardsToGun4) {
    struct Case {
        int from;
        std::string_view button;
        int to;
        std::string_view price;  // what the price label reads after
    };
    const Case cases[] = {{0, "PreviousGunButton", 4, "$30,000"},  {9, "NextGunButton", 0, ""},
                          {0, "NextGunButton", 1, "$15,000"},      {5, "PreviousGunButton", 4, "$30,000"},
                          {1, "PreviousGunButton", 0, ""},         {6, "NextGunButton", 7, "$1500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " " << c.button);
        Guns_Selection::g_no = c.from;
        open_shop();
        ASSERT_TRUE(model_shown(c.from));
        browse(c.button);
        EXPECT_EQ(Guns_Selection::g_no, c.to);
        EXPECT_TRUE(model_shown(c.to));
        EXPECT_TRUE(sheet_shown(c.to));
        EXPECT_EQ(shown_models(), 1);
        EXPECT_EQ(text("PriceText"), c.price);
        EXPECT_EQ(owned_state(), c.to == 0);
        EXPECT_EQ(locked_state(), c.to != 0);
    }
}

TEST_F(GunShop, TwoQuickTapsOnNextNeverStepPastTheLastModel) {
    Guns_Selection::g_no = 8;
    open_shop();
    // Both taps land before the first one's wait is over.
    engine::Button* next = find("NextGunButton")->get<engine::Button>();
    next->click();
    next->click();
    frames(3);
    EXPECT_EQ(Guns_Selection::g_no, 9);
    EXPECT_TRUE(model_shown(9));
    EXPECT_EQ(shown_models(), 1);
}

TEST_F(GunShop, JumpingToAGunShowsItsOwnershipAndPanelButKeepsTheModel) {
    Prefs::set_int(keys::Gun(5), 1);
    open_shop();
    tap("Gun5Button");
    EXPECT_EQ(Guns_Selection::g_no, 5);
    EXPECT_TRUE(owned_state());
    EXPECT_TRUE(sheet_shown(5));
    EXPECT_EQ(text("PriceText"), "");
    EXPECT_TRUE(model_shown(0)) << "a jump leaves the model shown";

    tap("Gun3Button");
    EXPECT_TRUE(locked_state());
    EXPECT_EQ(text("PriceText"), "$25,000");
    EXPECT_TRUE(sheet_shown(3));
    EXPECT_FALSE(sheet_shown(5));

    // Guns 6 and up: every panel hidden, the display's state left as it was.
    tap("Gun7Button");
    EXPECT_EQ(Guns_Selection::g_no, 7);
    for (int g = 0; g < kRifleCount; ++g) EXPECT_FALSE(sheet_shown(g)) << g;
    EXPECT_TRUE(locked_state());
    EXPECT_EQ(text("PriceText"), "$25,000");
}

TEST_F(GunShop, OpensOnTheGunLastShownWithTheCashAndMarksTheFirstOpening) {
    Prefs::set_int(keys::Coins, 1234);
    EXPECT_EQ(Prefs::get_int(keys::Reward, -1), -1) << "a fresh store";
    open_shop();
    EXPECT_EQ(text("CashText"), "$ 1234");
    EXPECT_EQ(Prefs::get_int(keys::Reward), 1);
    EXPECT_TRUE(model_shown(0));
    EXPECT_TRUE(owned_state());
    browse("NextGunButton");
    browse("NextGunButton");

    // Back to the grid and the main menu, and the scene loaded again: the shop keeps gun 2.
    tap("GunShopBackButton");
    EXPECT_TRUE(visible("Background"));
    EXPECT_FALSE(visible("GunsModels"));
    open_shop();
    EXPECT_EQ(Guns_Selection::g_no, 2);
    EXPECT_TRUE(model_shown(2));
    EXPECT_EQ(shown_models(), 1);
    EXPECT_TRUE(locked_state()) << "the opening button shows the gun's state";
    EXPECT_EQ(text("PriceText"), "$20,000");
    EXPECT_FALSE(visible("Background")) << "the display shows through";
}

TEST_F(GunShop, SelectingAnOwnedGunStartsTheLevelWithIt) {
    Prefs::set_int(keys::Gun(3), 1);
    open_shop();
    tap("Gun3Button");
    tap("SelectGunButton");
    EXPECT_TRUE(sent("level_started_Play_Gun_Selection"));
    EXPECT_TRUE(frames_until([&] { return in_scene_with(kGameplayMarker); }));
    EXPECT_EQ(Guns_Selection::g_no, 3);
}

}  // namespace
}  // namespace game::testing
