// The level grid of the shipped front-end scene: which levels are locked for a stored
// "Unlocked" (and its repair), the environments' levels, a locked level without a way on.
#include "tests/game/frontend/front_end_fixture.hpp"

#include <optional>
#include <set>
#include <string>

namespace game::testing {
namespace {

// Walks from the main menu to the level grid by taps and compares the markers on the level buttons
// with the stored Unlocked value. The helpers read two child objects of a level button, one for
// the lock and one for the selection. The store outlives a scene load within a test, so tests
// write Unlocked and then open the scene again to see its effect. Levels count from 0, and a
// stored value of n leaves levels 0 to n open.
class LevelGrid : public FrontEnd {
protected:
    // Reads the marker's own flag, not its parents', so it also answers for levels whose buttons
    // are hidden because the other environment is chosen. A missing button reads as not locked.
    bool locked(int level) {
        engine::SceneObject* button = find("Level" + std::to_string(level) + "Button");
        return button && button->child(LevelSelection::kLockMarker)->active_self();
    }
    bool selected(int level) {
        return find("Level" + std::to_string(level) + "Button")->child(LevelSelection::kSelectionMarker)->active_self();
    }
    // Loads the scene afresh on every call, so it can be repeated within a test after the store
    // has changed. It relies on the menu opening on its main panel, where PlayButton can be
    // tapped.
    void open_grid(const char* environment) {
        open("MainMenu");
        tap("PlayButton");
        tap(environment);
        ASSERT_TRUE(visible("LevelGrid"));
    }
};

TEST_F(LevelGrid, ShowsTheLevelsUpToTheStoredUnlockedOpenAndRepairsItsRange) {
    // No stored value comes first, while the store is fresh.
    struct Case {
        std::optional<int32_t> stored;
        int last_open;
        std::optional<int32_t> stored_after;
    };
    // 25 is cut to 15, the last level, and negative values rise to 0, which leaves level 0 open.
    // With nothing stored the grid behaves as for 0 but writes nothing back.
    const Case cases[] = {{std::nullopt, 0, std::nullopt}, {3, 3, 3},  {25, 15, 15},
                          {15, 15, 15},                    {-4, 0, 0}, {INT32_MIN, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "none");
        if (c.stored) Prefs::set_int(keys::Unlocked, *c.stored);
        open_grid("ForestButton");
        for (int level = 0; level < kLevelCount; ++level) EXPECT_EQ(locked(level), level > c.last_open) << level;
        // -99 stands for no stored value. It works because no case expects that number to be
        // stored.
        EXPECT_EQ(Prefs::get_int(keys::Unlocked, -99), c.stored_after.value_or(-99));
    }
}

TEST_F(LevelGrid, EachEnvironmentOffersItsOwnLevelsAndTogetherTheyCoverAll) {
    std::set<int> offered;
    for (const char* environment : {"ForestButton", "SnowButton"}) {
        SCOPED_TRACE(environment);
        open_grid(environment);
        std::set<int> here;
        for (int level = 0; level < kLevelCount; ++level)
            if (visible("Level" + std::to_string(level) + "Button")) here.insert(level);
        EXPECT_FALSE(here.empty());
        // insert reports false in second when the level is already in the set, so a level that
        // both environments offer fails here.
        for (int level : here) EXPECT_TRUE(offered.insert(level).second) << level << " is offered twice";
    }
    // The numbers inserted all lie below kLevelCount, so a set of that size can have no gap.
    EXPECT_EQ(offered.size(), std::size_t(kLevelCount));
}

TEST_F(LevelGrid, AChosenLevelIsMarkedAndOnlyAnUnlockedOneShowsTheStartButton) {
    struct Case {
        int level;
        bool start;
    };
    Prefs::set_int(keys::Unlocked, 3);
    open_grid("ForestButton");
    EXPECT_FALSE(visible("StartButton"));
    // Open and locked levels alternate, so the start button has to disappear again after an open
    // level as well as appear. A locked level still becomes CurrLevelIndex and gets the selection
    // mark.
    for (const Case c : {Case{0, true}, Case{5, false}, Case{3, true}, Case{7, false}}) {
        SCOPED_TRACE(c.level);
        tap("Level" + std::to_string(c.level) + "Button");
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.level);
        EXPECT_EQ(visible("StartButton"), c.start);
        for (int level = 0; level < 8; ++level) EXPECT_EQ(selected(level), level == c.level) << level;
    }
}

TEST_F(LevelGrid, ALockedLevelShowsItsNumberItsLockAndItsKindEachClearOfTheOthers) {
    const auto rect = [&](const std::string& name) { return find(name)->get<engine::UiTransform>()->screen_rect(); };
    // Two rectangles are apart when one ends before the other begins on either axis. A shared edge
    // counts as apart: x ranges 10 to 50 and 50 to 90 pass.
    const auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.max().x <= b.x || b.max().x <= a.x || a.max().y <= b.y || b.max().y <= a.y;
    };
    for (const char* environment : {"ForestButton", "SnowButton"}) {
        open_grid(environment);
        for (int level = 0; level < kLevelCount; ++level) {
            const std::string at = "Level" + std::to_string(level);
            if (!visible(at + "Button")) continue;
            SCOPED_TRACE(at);
            // On the fresh store level 0 is the one open level. Its LockText is measured all the
            // same, since find also returns inactive objects.
            ASSERT_TRUE(locked(level) || level == 0);
            const engine::Rect button = rect(at + "Button");
            const engine::Rect number = rect(at + "Number"), lock = rect(at + "LockText"), kind = rect(at + "Kind");
            for (const engine::Rect& r : {number, lock, kind})
                EXPECT_TRUE(button.contains(r.min()) && button.contains(r.max()));
            EXPECT_TRUE(apart(number, lock)) << "the lock's word covers the level's number";
            EXPECT_TRUE(apart(number, kind));
            EXPECT_TRUE(apart(lock, kind));
        }
    }
}

TEST_F(LevelGrid, ClosingThePanelHidesTheStartButtonUntilALevelIsChosenAgain) {
    open_grid("ForestButton");
    tap("Level0Button");
    ASSERT_TRUE(visible("StartButton"));
    tap("LevelGridBackButton");
    tap("BackMainButton");
    EXPECT_TRUE(visible("MainMenuPanel"));
    tap("PlayButton");
    tap("ForestButton");
    EXPECT_FALSE(visible("StartButton"));
}

TEST_F(LevelGrid, ALevelUnlockedInPlayShowsOpenWhenThePlayerComesBack) {
    open_grid("ForestButton");
    EXPECT_TRUE(locked(1));
    Prefs::set_int(keys::Unlocked, 1);
    // This flag makes the scene open on level selection, so ForestButton is tapped without
    // PlayButton first, and open_grid would not fit here.
    MainMenuScript::NextLevel = true;
    open("MainMenu");
    tap("ForestButton");
    EXPECT_FALSE(locked(1));
}

TEST_F(LevelGrid, TheGunShopLeadsOnToTheLoadAndBackToTheGrid) {
    open_grid("SnowButton");
    tap("Level8Button");
    EXPECT_FALSE(visible("StartButton"));  // locked on a fresh store
    Prefs::set_int(keys::Unlocked, 8);
    // The grid is loaded again after the store changes, and level 8 then counts as open and brings
    // up StartButton.
    open_grid("SnowButton");
    tap("Level8Button");
    tap("StartButton");
    EXPECT_TRUE(visible("GunSelectionPanel"));
    EXPECT_FALSE(visible("EnvirponmentPanel"));
    tap("GunShopBackButton");
    EXPECT_FALSE(visible("GunSelectionPanel"));
    EXPECT_TRUE(visible("EnvirponmentPanel"));
}

}  // namespace
}  // namespace game::testing
