/*
 * Checks the wallet component, which works directly on the stored Coins, Diamonds and Gems, so it
 * agrees with other code that writes them through Prefs. Its setters add to a balance instead of
 * replacing it, and hold the sum at the 32-bit limits. Further tests cover the running sum of this
 * program's own writes and the rule that one wallet serves a world.
 */
#include "engine/io/io.hpp"
#include "tests/game/game_fixture.hpp"

#include <filesystem>
#include <limits>
#include <string>

namespace game::testing {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class Wallet : public GameFixture {};

TEST_F(Wallet, RewardAddsEachBalanceOnAFreshStore) {
    auto& wallet = object("Wallet").add<PlayerPrefManager>();
    // The arguments are coins, diamonds and gems, in that order.
    wallet.SetGameReward(10, 0, 5);
    EXPECT_EQ(Prefs::get_int("Coins"), 10);
    EXPECT_EQ(Prefs::get_int("Diamonds"), 0);
    EXPECT_EQ(Prefs::get_int("Gems"), 5);
    EXPECT_EQ(wallet.GetGameCoins(), 10);
    EXPECT_EQ(wallet.GetGameGems(), 5);
}

TEST_F(Wallet, SettersAddToTheStoredBalanceAndAgreeWithOtherWriters) {
    auto& wallet = object("Wallet").add<PlayerPrefManager>();
    Prefs::set_int("Coins", 250);  // as the gun shop or a head shot would
    wallet.SetGameCoins(100);
    wallet.SetGameCoins(-400);
    // 250 + 100 - 400 = -50: a negative amount spends, and the balance may fall below zero.
    EXPECT_EQ(wallet.GetGameCoins(), -50);  // the wallet does not check balances
    wallet.SetGameDiamonds(3);
    wallet.SetGameDiamonds(4);
    EXPECT_EQ(wallet.GetGameDiamonds(), 7);
}

TEST_F(Wallet, AdditionsStopAtTheIntegerLimits) {
    auto& wallet = object("Wallet").add<PlayerPrefManager>();
    struct Case {
        int32_t stored, added, expected;
    };
    // kMax - 5 plus 10 would pass the limit by 5 and is held at kMax. kMax + kMin is -1 because
    // the negative range is one longer.
    for (const Case& c : {Case{kMax - 5, 10, kMax}, Case{kMax, kMax, kMax},
                          Case{kMin + 1, -2, kMin}, Case{kMin, kMin, kMin}, Case{kMax, kMin, -1}}) {
        // Overwrites the balance, so no case builds on the one before.
        Prefs::set_int("Gems", c.stored);
        wallet.SetGameGems(c.added);
        EXPECT_EQ(wallet.GetGameGems(), c.expected) << c.stored << " + " << c.added;
    }
}

TEST_F(Wallet, OwnChangesSumThisProgramsWritesAndLeaveOutAnotherProgramsOnTheSameFolder) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("longshot-own-changes-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Balances left by an interrupted run would change the sums below.
    std::filesystem::remove_all(folder);
    {
        // Both stores live inside this block, so they are gone before the folder is deleted.
        engine::StoredSettings ours(folder);
        const auto bound = Prefs::bind(ours);
        engine::StoredSettings theirs(folder);  // a second game on the same data folder
        // The sums may already hold changes made earlier in the process, so the test compares
        // differences from this point.
        const int64_t coins_before = Prefs::own_changes("Coins");
        const int64_t gems_before = Prefs::own_changes("Gems");
        Prefs::add_int("Coins", 100);
        ASSERT_TRUE(theirs.set_int("Coins", 300));
        Prefs::set_int("Coins", 250);  // over their 300: ours is -50
        // Nobody else wrote since our 250, so 400 counts as +150, and gems rise from 0 to 3.
        ASSERT_TRUE(Prefs::set_ints({{"Coins", 400}, {"Gems", 3}}));
        ASSERT_TRUE(theirs.set_int("Coins", 1000));
        const std::string too_long(engine::StoredSettings::max_key_bytes + 1, 'k');
        Prefs::set_int(too_long, 5);  // refused: changes nothing
        // Reads show the other program's latest value, while our own sum stays at 200.
        EXPECT_EQ(Prefs::get_int("Coins"), 1000);
        EXPECT_EQ(Prefs::own_changes("Coins") - coins_before, 100 - 50 + 150);
        EXPECT_EQ(Prefs::own_changes("Gems") - gems_before, 3);
        EXPECT_EQ(Prefs::own_changes(too_long), 0);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(Wallet, ASecondWalletRemovesItsOwnObject) {
    engine::log::Capture log;
    auto& first_object = object("Wallet");
    auto& first = first_object.add<PlayerPrefManager>();
    auto& second_object = object("Wallet (2)");
    second_object.add<PlayerPrefManager>();
    // The second wallet's object is removed while these frames run; the first keeps its place as
    // the instance.
    frames(2);
    EXPECT_FALSE(first_object.is_destroyed());
    EXPECT_EQ(world().scene().find("Wallet (2)"), nullptr);
    EXPECT_EQ(PlayerPrefManager::Instance(world()), &first);
    EXPECT_TRUE(log.contains("initialized PlayerPrefManager"));
}

TEST_F(Wallet, InstanceFindsAnActiveWalletWhenNoneIsRecorded) {
    auto& wallet = object("Wallet").add<PlayerPrefManager>();
    // Clears the record while the wallet still lives, so Instance has to search, and then records
    // what it found.
    PlayerPrefManager::_instance = {};
    EXPECT_EQ(PlayerPrefManager::Instance(world()), &wallet);
    EXPECT_EQ(PlayerPrefManager::_instance.get(), &wallet);
}

TEST_F(Wallet, InstanceIsNoneWithoutAWallet) {
    EXPECT_EQ(PlayerPrefManager::Instance(world()), nullptr);
    auto& o = object("Wallet");
    o.add<PlayerPrefManager>();
    world().destroy(o);
    frames(1);
    EXPECT_EQ(PlayerPrefManager::Instance(world()), nullptr);
}

}  // namespace
}  // namespace game::testing
