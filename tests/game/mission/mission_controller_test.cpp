/*
 * Checks how MissionController, in its first frame, walks TargetCount by index, copies the
 * template of the same index that many times and puts the copies on free children of Targets_Root,
 * marking the points used in isallocated. Total_TargetCount works as a switch: 0 blocks the
 * spawning, while the enable and disable lists apply either way. The tests fill the fields between
 * add() and the first frame and then read the result from the scene.
 */
#include "game/mission/mission.hpp"
#include "tests/game/game_fixture.hpp"

#include <set>

namespace game::testing {
namespace {

class MissionScene : public GameFixture {
protected:
    MissionScene() {
        spawn_root = &object("SpawnPoints");
        for (int i = 0; i < 5; ++i)
            object("Spawn" + std::to_string(i), spawn_root)
                .transform()
                .set_position({float(i), 0, 0});
        // Templates live in the world's template store, outside the scene, so copies() sees just
        // what was spawned.
        for (int k = 0; k < 3; ++k)
            kinds.push_back({&world().templates().create_object("Kind" + std::to_string(k))});
    }

    MissionController& make_controller(std::vector<int32_t> counts, int32_t total) {
        auto& c = object("MissionController").add<MissionController>();
        c.Targets_Root = spawn_root;
        c.TargetsObject = kinds;
        c.TargetCount = std::move(counts);
        c.Total_TargetCount = total;
        return c;
    }

    /// Names and x positions of the spawned copies, in the order they were made.
    std::vector<std::pair<std::string, float>> copies() {
        std::vector<std::pair<std::string, float>> out;
        world().scene().for_each_object([&](engine::SceneObject& o) {
            if (o.name().rfind("Kind", 0) == 0)
                out.emplace_back(o.name(), o.transform().position().x);
        });
        return out;
    }

    engine::SceneObject* spawn_root = nullptr;
    std::vector<engine::TemplateRef> kinds;
};

TEST_F(MissionScene, SpawnsEachKindItsNumberOfTimesInKindOrderAtDistinctPoints) {
    // Two of kind 0, none of kind 1 and one of kind 2 make three copies; the zero must not shift
    // the last count onto another template.
    auto& c = make_controller({2, 0, 1}, 3);
    frames(1);
    const auto made = copies();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].first, "Kind0");
    EXPECT_EQ(made[1].first, "Kind0");
    EXPECT_EQ(made[2].first, "Kind2");
    std::set<float> points{made[0].second, made[1].second, made[2].second};
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(std::count(c.isallocated.begin(), c.isallocated.end(), 1), 3);
}

TEST_F(MissionScene, WithoutATotalNothingSpawnsButTheListsStillApply) {
    auto& on = object("On");
    on.set_active(false);
    auto& off = object("Off");
    auto& c = make_controller({2, 0, 1}, 0);
    // The empty reference is an unset slot and has to be passed over.
    c.EnableObjects = {&on, {}};
    c.DisableObjects = {&off};
    frames(1);
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(on.active_self());
    EXPECT_FALSE(off.active_self());
}

TEST_F(MissionScene, TheLevelIndexMakesNoDifference) {
    std::vector<std::vector<std::pair<std::string, float>>> runs;
    for (int level : {3, 12}) {
        GlobalScripts::CurrLevelIndex = level;
        // Both runs get a new world with seed 11, so random picks match and the level index is the
        // one difference.
        engine::World fresh(engine::WorldSettings{.seed = 11, .time = {}});
        auto& points = fresh.create_object("SpawnPoints");
        for (int i = 0; i < 5; ++i)
            fresh.create_object("Spawn" + std::to_string(i), &points)
                .transform()
                .set_position({float(i), 0, 0});
        auto& kind = fresh.templates().create_object("Kind0");
        auto& c = fresh.create_object("MissionController").add<MissionController>();
        c.Targets_Root = &points;
        c.TargetsObject = {{&kind}};
        c.TargetCount = {4};
        // A total of 1 beside a count of 4 still yields four copies: the number made comes from
        // TargetCount.
        c.Total_TargetCount = 1;
        fresh.step(kFrame);
        std::vector<std::pair<std::string, float>> made;
        fresh.scene().for_each_object([&](engine::SceneObject& o) {
            if (o.name() == "Kind0") made.emplace_back(o.name(), o.transform().position().x);
        });
        runs.push_back(made);
    }
    // Guards the comparison below, since two empty runs would also be equal.
    ASSERT_EQ(runs[0].size(), 4u);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(MissionScene, MoreCopiesThanPointsFillThePointsAndReportTheShortfall) {
    engine::log::Capture log;
    GlobalScripts::CurrLevelIndex = 4;
    // 3 + 2 + 2 asks for 7 on 5 points: kind 0 takes three, kind 1 the last two and kind 2 gets
    // none, so 7 - 5 = 2 are reported.
    auto& c = make_controller({3, 2, 2}, 1);
    frames(1);
    const auto made = copies();
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(made[3].first, "Kind1");
    EXPECT_EQ(made[4].first, "Kind1");
    EXPECT_EQ(c.isallocated, (std::vector<int32_t>(5, 1)));
    EXPECT_TRUE(
        log.contains("MissionController: level 4 asks for 7 targets but only 5 spawn points are "
                     "free; 2 targets are not spawned"));
}

TEST_F(MissionScene, AKindWithoutATemplateIsSkipped) {
    engine::log::Capture log;
    auto& c = make_controller({1, 0, 0, 1}, 1);  // four counts, three templates
    frames(1);
    EXPECT_EQ(copies().size(), 1u);
    EXPECT_TRUE(log.contains("MissionController: TargetsObject has no template 3 (3 entries)"));
    // The skipped kind takes no point: one copy, one flag.
    EXPECT_EQ(std::count(c.isallocated.begin(), c.isallocated.end(), 1), 1);
}

}  // namespace
}  // namespace game::testing
