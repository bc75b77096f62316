/*
 * Checks the names of the stored settings and which store Prefs uses. The store bound last serves
 * reads and writes until its binding goes out of scope, when the one before it takes over; with
 * none bound, values live in memory until the statics are reset. The plain Prefs tests therefore
 * reset the statics first.
 */
#include "tests/game/game_fixture.hpp"

namespace game::testing {
namespace {

class StoredKeys : public GameFixture {};

TEST_F(StoredKeys, EveryKeyReadsZeroOnAFreshStore) {
    std::vector<std::string> all{std::string(keys::Unlocked),       std::string(keys::Coins),
                                 std::string(keys::Diamonds),       std::string(keys::Gems),
                                 std::string(keys::CurrentMission), std::string(keys::Selection),
                                 std::string(keys::Pressed),        std::string(keys::Reward)};
    // Both bounds are included, so the last gun's key is checked as well.
    for (int gun = keys::kFirstKeyedGun; gun <= keys::kLastKeyedGun; ++gun)
        all.push_back(keys::Gun(gun));
    // A key that was never written reads as 0, so callers cannot tell it from a stored 0.
    for (const auto& key : all) EXPECT_EQ(Prefs::get_int(key), 0) << key;
    EXPECT_EQ(Prefs::get_int("Unlocked"), 0);
    EXPECT_EQ(Prefs::get_int("Selection"), 0);
}

TEST_F(StoredKeys, KeysAreWrittenExactlyAsTheGameNamesThem) {
    EXPECT_EQ(keys::Unlocked, "Unlocked");
    EXPECT_EQ(keys::CurrentMission, "CurrentMission");
    EXPECT_EQ(keys::Gun(1), "Gun1");
    EXPECT_EQ(keys::Gun(9), "Gun9");
    EXPECT_EQ(keys::Gun(0), "");  // rifle 0 is always owned and has no key
    EXPECT_EQ(keys::Gun(10), "");
    Prefs::set_int("unlocked", 4);  // keys are case-sensitive
    EXPECT_EQ(Prefs::get_int(keys::Unlocked), 0);
}

TEST(Prefs, ABindingRestoresTheStoreBoundBeforeIt) {
    reset_statics();
    auto outer_store = engine::StoredSettings::in_memory();
    auto inner_store = engine::StoredSettings::in_memory();
    auto outer = Prefs::bind(outer_store);
    Prefs::set_int("Coins", 1);
    {
        // Lives to the end of this block; its end gives the outer store back. Coins read 0 here
        // because the stores share no values.
        auto inner = Prefs::bind(inner_store);
        EXPECT_EQ(Prefs::get_int("Coins"), 0);
        Prefs::set_int("Coins", 2);
    }
    EXPECT_EQ(Prefs::get_int("Coins"), 1);
    EXPECT_EQ(inner_store.get_int("Coins"), 2);
}

TEST(Prefs, WithoutABoundStoreSettingsLiveInMemoryAndSaySoOnce) {
    reset_statics();
    ASSERT_FALSE(Prefs::is_bound());
    engine::log::Capture log;
    Prefs::set_string("Name", "hunter");
    EXPECT_EQ(Prefs::add_int("Coins", 5), 5);
    EXPECT_EQ(Prefs::add_int("Coins", 5), 10);
    EXPECT_EQ(Prefs::get_string("Name"), "hunter");
    // Four calls have used the unbound store by now, yet the notice is logged once.
    EXPECT_EQ(log.count("no store is bound"), 1);
    reset_statics();  // a fresh process keeps nothing
    EXPECT_EQ(Prefs::get_int("Coins"), 0);
}

}  // namespace
}  // namespace game::testing
