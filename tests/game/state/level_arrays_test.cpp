#include "tests/game/game_fixture.hpp"

namespace game::testing {
namespace {

struct PerLevel : engine::Component {
    std::vector<float> Times;
    std::vector<engine::Handle<engine::SceneObject>> Markers;
};

/// Of a class derived from one that a rule names: checked as that class.
struct PerLevelKind : PerLevel {};
/// An array of the same name on a class no rule names.
struct Unruled : engine::Component {
    std::vector<float> Times;
};
/// A class whose rule is declared only after a check has run.
struct LateRuled : engine::Component {
    std::vector<int> Counts;
};

class LevelArrays : public GameFixture {
protected:
    LevelArrays() {
        declare_level_array("PerLevel", "Times", &PerLevel::Times);
        declare_level_array("PerLevel", "Markers", &PerLevel::Markers, 2, 5);
    }
};

TEST_F(LevelArrays, TheSceneCheckNamesTheArrayAndTheMissingIndexes) {
    auto& root = object("Gameplay");
    auto& holder = object("Controller", &root);
    holder.set_active(false);  // inactive objects are checked too
    auto& c = holder.add<PerLevel>();
    c.Times.assign(10, 60.0f);
    c.Markers.resize(4);

    const auto problems = check_level_arrays(world().scene(), 16);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Gameplay/Controller: PerLevel.Times has 10 entries; missing level "
                               "indexes 10 to 15"),
              std::string::npos)
        << problems[0];
    // Only the levels that read the array count: 2 to 5 here.
    EXPECT_NE(problems[1].find("PerLevel.Markers has 4 entries; missing level indexes 4 to 5"),
              std::string::npos)
        << problems[1];
}

TEST_F(LevelArrays, ArraysThatCoverEverySelectableLevelPass) {
    auto& c = object("Controller").add<PerLevel>();
    c.Times.assign(11, 60.0f);
    c.Markers.resize(6);
    EXPECT_TRUE(check_level_arrays(world().scene(), 11).empty());
    const auto one_short = check_level_arrays(world().scene(), 12);
    ASSERT_EQ(one_short.size(), 1u);
    EXPECT_NE(one_short[0].find("missing level index 11"), std::string::npos) << one_short[0];
}

TEST_F(LevelArrays, ARunTimeLookupOutsideTheArraySkipsWithALine) {
    engine::log::Capture log;
    std::vector<float> times{10.0f, 20.0f};
    EXPECT_EQ(level_entry(times, 1, "Owner", "Times"), &times[1]);
    EXPECT_EQ(level_entry(times, 2, "Owner", "Times"), nullptr);
    EXPECT_EQ(level_entry(times, -1, "Owner", "Times"), nullptr);
    EXPECT_TRUE(log.contains("Owner: Times has no entry for level 2 (2 entries); step skipped"));
    EXPECT_TRUE(log.contains("Owner: Times has no entry for level -1"));
}

TEST_F(LevelArrays, EachRuleChecksItsClassAndDerivedOnesWheneverItWasDeclared) {
    object("Base").add<PerLevel>().Markers.resize(6);
    object("Derived").add<PerLevelKind>().Markers.resize(6);
    object("Unruled").add<Unruled>();
    object("Late").add<LateRuled>();
    // Twice: the second check answers from what the first learnt of each class.
    for (int round = 0; round < 2; ++round) {
        const auto problems = check_level_arrays(world().scene(), 16);
        ASSERT_EQ(problems.size(), 2u) << "round " << round;
        EXPECT_NE(problems[0].find("Base: PerLevel.Times has 0 entries"), std::string::npos) << problems[0];
        EXPECT_NE(problems[1].find("Derived: PerLevel.Times has 0 entries"), std::string::npos) << problems[1];
    }
    declare_level_array("LateRuled", "Counts", &LateRuled::Counts);
    const auto problems = check_level_arrays(world().scene(), 16);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[2].find("Late: LateRuled.Counts has 0 entries"), std::string::npos) << problems[2];
}

}  // namespace
}  // namespace game::testing
