// The start-up scene (splash, first-run consent, then the main menu) and the reward wheel, from
// the shipped scene files.
#include "tests/game/frontend/front_end_fixture.hpp"

#include <cmath>
#include <set>

namespace game::testing {
namespace {

class Startup : public FrontEnd {};

// Runs the first start once for each answer. Both answers lead to the menu and are stored, and
// they differ in the stored value and in the consent passed on to the mediation.
TEST_F(Startup, TheFirstRunAsksForConsentAndKeepsTheAnswerInTheServicesKey) {
    struct Case {
        const char* button;
        int32_t stored;
        bool consent;
    };
    for (const Case c : {Case{"ConsentAcceptButton", ServicesStartup::kAccepted, true},
                         Case{"ConsentDeclineButton", ServicesStartup::kDeclined, false}}) {
        SCOPED_TRACE(c.button);
        // Without this the second case would find the answer stored by the first one and skip the
        // consent panel.
        Prefs::set_int(ServicesStartup::kConsentKey, 0);  // not asked yet
        open("Startup");
        EXPECT_TRUE(visible("SplashPanel"));
        // 120 frames are 2 seconds, enough to get past the splash.
        frames(120);
        ASSERT_TRUE(visible("ConsentPanel"));
        EXPECT_FALSE(find("PrivacyText")->get<engine::Text>()->text().empty());
        tap(c.button);
        frames(2);
        EXPECT_EQ(Prefs::get_int(ServicesStartup::kConsentKey), c.stored);
        EXPECT_EQ(world().scene().name(), "MainMenu");
        EXPECT_EQ(mediation().user_consent(), c.consent);
        // None of the game's own keys is written.
        for (std::string_view key : {keys::Unlocked, keys::Coins, keys::Selection})
            EXPECT_EQ(Prefs::get_int(key, -1), -1) << key;
    }
}

TEST_F(Startup, ALaterRunGoesFromTheSplashStraightToTheMenu) {
    Prefs::set_int(ServicesStartup::kConsentKey, ServicesStartup::kAccepted);
    open("Startup");
    // After 1 second the splash is still up, and after 2 seconds the menu is there. The consent
    // panel stays hidden since an answer is already stored.
    frames(60);
    EXPECT_EQ(world().scene().name(), "Startup");
    EXPECT_TRUE(visible("SplashPanel"));
    EXPECT_FALSE(visible("ConsentPanel"));
    frames(60);
    EXPECT_EQ(world().scene().name(), "MainMenu");
}

class Wheel : public FrontEnd {
protected:
    // The wheel asks for the date through this function, which reads day_ at each call, so raising
    // day_ moves the wheel to the next day. It captures the fixture and must not be called after
    // the fixture is gone.
    Wheel() : FrontEnd(/*wheel_marker=*/false) { RewardWheel::calendar_day = [this] { return day_; }; }
    RewardWheel& wheel() { return *find("Wheel")->get<RewardWheel>(); }
    // Which balance a prize goes to is not known beforehand, so the tests compare the sum. The
    // first cast makes the whole addition 64-bit, as three balances near INT32_MAX would overflow
    // 32 bits.
    int64_t balance_total() {
        return int64_t{Prefs::get_int(keys::Coins)} + Prefs::get_int(keys::Diamonds) + Prefs::get_int(keys::Gems);
    }
    /// Taps spin and waits out the spin in real time.
    void spin() {
        tap("SpinButton");
        // Five frames more than the spin's length let it come to its end before the result is
        // read.
        frames(int(RewardWheel::kSpinSeconds * 60) + 5);
    }
    int32_t day_ = 20000;
};

TEST_F(Wheel, OneFreeSpinADayThenSpinsChargedInCoins) {
    open("Wheel");
    EXPECT_EQ(find("SpinCostText")->get<engine::Text>()->text(), "FREE SPIN");
    spin();
    // A negative sector means there is no result, so this has to hold before the value is used as
    // an index.
    ASSERT_GE(wheel().last_sector(), 0);
    const auto sector = std::size_t(wheel().last_sector());
    // The balances start empty and the first spin is free, so the total is the prize alone.
    EXPECT_EQ(balance_total(), wheel().prizeAmount[sector]);
    EXPECT_EQ(Prefs::get_int(RewardWheel::kLastFreeDayKey), day_);

    // No free spin left today and too few coins: refused, nothing charged.
    Prefs::set_int(keys::Coins, wheel().spinCost - 1);
    const int64_t before = balance_total();
    tap("SpinButton");
    EXPECT_FALSE(wheel().spinning());
    EXPECT_EQ(balance_total(), before);

    // With exactly the price in hand, the charge leaves 0 coins. Whatever coins are there
    // afterwards are prize, and only diamonds and gems need their earlier amounts subtracted.
    Prefs::set_int(keys::Coins, wheel().spinCost);
    const int32_t diamonds = Prefs::get_int(keys::Diamonds), gems = Prefs::get_int(keys::Gems);
    spin();
    const auto second = std::size_t(wheel().last_sector());
    EXPECT_EQ(int64_t{Prefs::get_int(keys::Coins)} + Prefs::get_int(keys::Diamonds) - diamonds +
                  Prefs::get_int(keys::Gems) - gems,
              wheel().prizeAmount[second]);

    ++day_;  // the next calendar day
    // Without coins only a free spin can run, so the stored day can move on only if the new day
    // brought one.
    Prefs::set_int(keys::Coins, 0);
    spin();
    EXPECT_EQ(Prefs::get_int(RewardWheel::kLastFreeDayKey), day_);
}

TEST_F(Wheel, TheDiscTurnsInRealTimeAndAPrizeIsHeldAtTheLimit) {
    open("Wheel");
    // All three balances are full, so the prize meets the limit in whichever one it goes to. The
    // day's first spin is free, so no charge lowers the coins.
    Prefs::set_int(keys::Coins, INT32_MAX);
    Prefs::set_int(keys::Diamonds, INT32_MAX);
    Prefs::set_int(keys::Gems, INT32_MAX);
    // Slow motion does not slow the wheel.
    world().time().set_time_scale(0.01);
    tap("SpinButton");
    // Half a second of real time, but only 0.005 seconds of game time at this scale.
    frames(30);
    EXPECT_TRUE(wheel().spinning());
    EXPECT_NE(find("WheelDisc")->transform().local_euler_angles().z, 0.0f);
    // Together with the 30 frames before, this is half a second more than the spin needs in real
    // time.
    frames(int(RewardWheel::kSpinSeconds * 60));
    EXPECT_FALSE(wheel().spinning());
    for (std::string_view key : {keys::Coins, keys::Diamonds, keys::Gems}) EXPECT_EQ(Prefs::get_int(key), INT32_MAX);
}

TEST_F(Wheel, ThePrizeWonIsTheOneThePointerShowsWhenTheDiscStops) {
    open("Wheel");
    const engine::SceneObject& disc = *find("WheelDisc");
    const engine::Vec2 middle = disc.get<engine::UiTransform>()->extra_size * 0.5f;
    // The sector whose middle stands highest on the turned disc is the one under the pointer.
    const auto under_pointer = [&] {
        const float turn = disc.transform().local_euler_angles().z * engine::kDegToRad;
        int best = -1;
        // Lower than any prize can stand, so the first one replaces it. On equal heights the lower
        // index stays.
        float highest = -1e9f;
        for (int i = 0; i < int(wheel().prizeAmount.size()); ++i) {
            const auto* place = find("Prize" + std::to_string(i))->get<engine::UiTransform>();
            const engine::Vec2 p = place->offset - middle;
            // The height of the prize after the turn. For example, a prize to the right of the
            // middle, p = (1, 0), has height sin(90°) = 1 after a quarter turn and so stands at
            // the top.
            const float up = p.x * std::sin(turn) + p.y * std::cos(turn);  // counter-clockwise turn
            if (up > highest) highest = up, best = i;
        }
        return best;
    };
    EXPECT_EQ(under_pointer(), 0) << "sector 0 starts at the top";
    // The first of the twelve spins is free and the others are charged from these coins.
    Prefs::set_int(keys::Coins, 100000);
    std::set<int> won;
    for (int spin_number = 0; spin_number < 12; ++spin_number) {
        SCOPED_TRACE(spin_number);
        spin();
        ASSERT_GE(wheel().last_sector(), 0);
        won.insert(wheel().last_sector());
        EXPECT_EQ(under_pointer(), wheel().last_sector());
    }
    EXPECT_GE(won.size(), 3u) << "the spins stopped on too few sectors to tell";
}

TEST_F(Wheel, BackLeadsToTheMainMenu) {
    open("Wheel");
    tap("WheelBackButton");
    // The scene changes on the frame after the tap.
    frames(1);
    EXPECT_EQ(world().scene().name(), "MainMenu");
}

}  // namespace
}  // namespace game::testing
