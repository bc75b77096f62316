/*
 * Checks how LevelsContoller prepares one level. Creation looks up the clock time and the animal
 * count in two tables and switches on the level's content child; start, in the first frame, lists
 * the spawn points and, on the hunting levels tested here (11 to 14), copies a template onto free
 * points and fills the organ lists. The level index and the tables must therefore be in place
 * before creation, which is why the fixture batches it. The tests compare Animals and isallocated
 * with what is really in the scene.
 */
#include "engine/anim/anim.hpp"
#include "game/mission/mission.hpp"
#include "tests/game/game_fixture.hpp"

#include <set>

namespace game::testing {
namespace {

class HuntingLevel : public GameFixture {
protected:
    HuntingLevel() {
        content = &object("AllLevels");
        // Ten content children cover levels 0 to 9; a level from 10 up has no content child here.
        for (int i = 0; i < 10; ++i)
            object("Content" + std::to_string(i), content).set_active(false);
        spawn_root = &object("SpawnPoints");
        player_root = &object("PlayerPoints");
        object("PlayerPoint0", player_root).transform().set_position({1, 2, 3});
        templates = &object("Templates");
        templates->set_active(false);
        for (int i = 0; i < 16; ++i) {
            auto& animal = object("Animal" + std::to_string(i), templates);
            // Lungs and hearts are tagged but there is no brain, so the search by tag has to fill
            // two lists and leave AnimalBrain empty.
            object("Lungs", &animal).set_tag("Lungs");
            object("Heart", &animal).set_tag("Heart");
        }
    }

    // Points lie 10 apart in x and share z = 50, so an animal's x tells which point it took: point
    // 2 is at x = 20.
    void add_spawn_points(int n) {
        for (int i = 0; i < n; ++i)
            object("Spawn" + std::to_string(i), spawn_root)
                .transform()
                .set_position({float(i) * 10, 0, 50});
    }

    /// The controller with a level clock, created together as a scene load would.
    LevelsContoller& make_controller(int level, std::vector<float> times,
                                     std::vector<int32_t> counts) {
        GlobalScripts::CurrLevelIndex = level;
        // Holds creation back until the function returns, so both components find their fields
        // filled in. Without it, add() would create the controller before its tables are set and
        // before a clock exists.
        auto batch = world().batch_creation();
        // Listed before the clock, created after it: the clock comes first.
        auto& c = object("LevelsContoller").add<LevelsContoller>();
        c.AllLevels = content;
        c.TimeCount = std::move(times);
        c.TargetCount = std::move(counts);
        c.Targets_Root = spawn_root;
        c.Player_Root = player_root;
        c.TargetsObject = templates;
        clock = &object("Clock").add<Timer>();
        return c;
    }

    std::vector<engine::SceneObject*> spawned(const std::string& name) {
        std::vector<engine::SceneObject*> out;
        world().scene().for_each_object([&](engine::SceneObject& o) {
            // A copy has the same name as its template, so the template subtree has to be left out
            // of the search.
            if (o.name() == name && !o.is_descendant_of(*templates) && &o != templates)
                out.push_back(&o);
        });
        return out;
    }

    engine::SceneObject* content = nullptr;
    engine::SceneObject* spawn_root = nullptr;
    engine::SceneObject* player_root = nullptr;
    engine::SceneObject* templates = nullptr;
    Timer* clock = nullptr;
};

// Levels 3 and 4 use children 0 and 1, and levels 6 and 7 trade places; the other levels listed
// keep their own index. A child can serve two levels: 0 and 3 both give 0.
TEST(TemplateChild, SwapsTheFourRemappedLevelsAndKeepsTheRest) {
    const std::pair<int, int> table[] = {{3, 0}, {4, 1}, {6, 7},   {7, 6},
                                         {0, 0}, {5, 5}, {10, 10}, {12, 12}};
    for (auto [level, child] : table)
        EXPECT_EQ(LevelsContoller::template_child(level), child) << level;
}

TEST_F(HuntingLevel, ADesignedLevelSetsTheClockAndSwitchesOnItsContent) {
    add_spawn_points(5);
    std::vector<float> times(16, 90.0f);
    // Entry 9 alone differs from 90, so a clock reading of 120 proves that the lookup used the
    // level index.
    times[9] = 120.0f;
    auto& c = make_controller(9, times, std::vector<int32_t>(16, 2));
    EXPECT_EQ(LevelsContoller::instance.get(), &c);
    EXPECT_EQ(clock->time, 120.0f);  // the table wins over the clock's own 30 s of level 9
    EXPECT_EQ(c.Total_TargetCount, 2);
    EXPECT_TRUE(content->child(9)->active_self());
    EXPECT_FALSE(content->child(8)->active_self());
    frames(2);
    // isallocated has one flag per spawn point, 0 for free. Start builds it even on this level,
    // where the target count of 2 leads to no spawn.
    EXPECT_EQ(c.isallocated, (std::vector<int32_t>(5, 0)));
    EXPECT_EQ(c.RandomPostions.size(), 5u);
    EXPECT_TRUE(c.Animals.empty());
    EXPECT_TRUE(spawned("Animal9").empty());
}

TEST_F(HuntingLevel, AHuntingLevelSpawnsItsAnimalsAtDistinctPoints) {
    add_spawn_points(5);
    std::vector<int32_t> counts(16, 1);
    counts[12] = 3;
    auto& c = make_controller(12, std::vector<float>(16, 200.0f), counts);
    frames(1);
    const auto animals = spawned("Animal12");
    ASSERT_EQ(animals.size(), 3u);
    ASSERT_EQ(c.Animals.size(), 3u);
    // A set drops duplicates, so three values left mean three different points.
    std::set<float> xs;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c.Animals[i].get(), animals[i]);  // in spawn order
        xs.insert(animals[i]->transform().position().x);
        EXPECT_EQ(animals[i]->transform().position().z, 50.0f);
    }
    EXPECT_EQ(xs.size(), 3u);
    EXPECT_EQ(std::count(c.isallocated.begin(), c.isallocated.end(), 1), 3);
    // The organ lists follow every spawn.
    EXPECT_EQ(c.AnimalLungs.size(), 3u);
    EXPECT_EQ(c.AnimalHeart.size(), 3u);
    EXPECT_TRUE(c.AnimalBrain.empty());
}

TEST_F(HuntingLevel, AsManyAnimalsAsPointsUsesEveryPoint) {
    add_spawn_points(3);
    // Three animals on three points: the last one has a single free point left, and the pick must
    // find it.
    std::vector<int32_t> counts(16, 3);
    auto& c = make_controller(14, std::vector<float>(16, 200.0f), counts);
    frames(1);
    EXPECT_EQ(c.isallocated, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(spawned("Animal14").size(), 3u);
}

TEST_F(HuntingLevel, MoreAnimalsThanPointsSpawnOnlyWhereAPointIsFree) {
    add_spawn_points(2);
    engine::log::Capture log;
    std::vector<int32_t> counts(16, 5);
    auto& c = make_controller(11, std::vector<float>(16, 200.0f), counts);
    frames(1);
    EXPECT_EQ(spawned("Animal11").size(), 2u);
    // Animals is sized to the request, not to the number spawned: it has 5 slots, and slot 2 is
    // empty once both points are taken. Code that walks the list has to allow for empty slots.
    ASSERT_EQ(c.Animals.size(), 5u);
    EXPECT_FALSE(c.Animals[2]);
    EXPECT_TRUE(
        log.contains("level 11 asks for 5 animals but only 2 spawn points are free; 3 animals "
                     "are not spawned"));
}

TEST_F(HuntingLevel, NoSpawnPointsAtAllSpawnsNothing) {
    engine::log::Capture log;
    auto& c = make_controller(13, std::vector<float>(16, 200.0f), std::vector<int32_t>(16, 2));
    frames(1);
    EXPECT_TRUE(spawned("Animal13").empty());
    EXPECT_TRUE(log.contains("level 13 asks for 2 animals but only 0 spawn points are free"));
    // A second capture, so this message cannot be mistaken for one that start wrote.
    engine::log::Capture direct;
    // With no free point left, the call logs and returns instead of searching on.
    c.EnemyGenerator(0);  // a scene event asking anyway
    EXPECT_TRUE(direct.contains("level 13 has no free spawn point left; animal 0 is not spawned"));
}

TEST_F(HuntingLevel, ALevelOutsideTheTablesKeepsTheDefaultsAndSaysWhy) {
    add_spawn_points(3);
    engine::log::Capture log;
    // Ten entries end at index 9, so level 12 lies past both tables.
    auto& c = make_controller(12, std::vector<float>(10, 60.0f), std::vector<int32_t>(10, 1));
    // The clock keeps its own value for level 12 and the count stays 0, so the frame below spawns
    // nothing.
    EXPECT_EQ(clock->time, 150.0f);
    EXPECT_EQ(c.Total_TargetCount, 0);
    EXPECT_TRUE(log.contains("LevelsContoller: TimeCount has no entry for level 12 (10 entries)"));
    EXPECT_TRUE(
        log.contains("LevelsContoller: TargetCount has no entry for level 12 (10 entries)"));
    frames(1);
    EXPECT_TRUE(spawned("Animal12").empty());
}

TEST_F(HuntingLevel, TheInfraredButtonDrawsAttentionUntilItWasFirstUsed) {
    for (int pressed : {0, 1}) {
        Prefs::set_int("Pressed", pressed);
        auto& button = object("InfraButton");
        auto& attention = button.add<engine::Animator>();
        attention.set_enabled(false);
        // The controller is handed just this image, while the Animator sits on its parent and has
        // to be reached from there.
        auto& fill = object("Fill", &button).add<engine::UiImage>();
        auto& c = make_controller(2, std::vector<float>(16, 60.0f), std::vector<int32_t>(16, 0));
        // Set after creation and still in time, since the button is not looked at before start.
        c.infraimg = &fill;
        frames(1);
        EXPECT_EQ(attention.enabled(), pressed == 0) << "Pressed " << pressed;
        EXPECT_EQ(c.TempinfraTime, 5.0f);
        // Clears the button and the controller, so the next pass works with its own pair.
        world().destroy(button);
        world().destroy(c.object());
    }
}

TEST_F(HuntingLevel, TheMainPlayerTakesTheChosenPlayerPosition) {
    // PlayerPoint0 is the sole child of Player_Root, which fixes the chosen position at (1, 2, 3).
    auto& c = make_controller(0, std::vector<float>(16, 60.0f), std::vector<int32_t>(16, 0));
    frames(1);
    auto& player = object("Player");
    // Inactive at first, to show that the call switches the player on as well as placing it.
    player.set_active(false);
    c.ActiveMainPlayer(&player);
    EXPECT_EQ(c.MainPlayer.get(), &player);
    EXPECT_TRUE(player.active_self());
    EXPECT_EQ(player.transform().position(), (engine::Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace game::testing
