/*
 * Checks the process-wide game state and the integer addition that stops at its limits. The state
 * is static and outlives worlds, so the tests that change it reset it before they start and again
 * afterwards.
 */
#include "tests/game/game_fixture.hpp"

#include <limits>

namespace game::testing {
namespace {

TEST(GlobalScripts, StartsAsAFreshProcessAndResetsToIt) {
    reset_statics();
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
    EXPECT_FALSE(GlobalScripts::GameStarted);
    EXPECT_FALSE(GlobalScripts::timeOver);
    EXPECT_EQ(GlobalScripts::gameState, GameState::GameReady);
    EXPECT_EQ(GlobalScripts::LevelNo, -1);

    GlobalScripts::CurrLevelIndex = 12;
    GlobalScripts::GameStarted = true;
    GlobalScripts::timeOver = true;
    GlobalScripts::LevelNo = 4;
    reset_statics();
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
    EXPECT_FALSE(GlobalScripts::GameStarted);
    EXPECT_FALSE(GlobalScripts::timeOver);
    EXPECT_EQ(GlobalScripts::LevelNo, -1);
}

TEST(GlobalScripts, SurvivesASceneChange) {
    reset_statics();
    engine::World world;
    GlobalScripts::CurrLevelIndex = 7;
    world.change_scene("Game_Play", 2, [](engine::World&) {});
    // The step carries out the change. Anything held by scene objects would go with the old scene,
    // but the 7 must remain.
    world.step(kFrame);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);
    reset_statics();
}

TEST(SaturatingAdd, HoldsSumsAtTheIntegerLimits) {
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t a, b, sum;
    };
    // max - 1 plus 1 lands exactly on the limit, while max plus 1 would overflow and is held.
    // Operands of opposite sign cannot overflow: min + max is exactly -1.
    for (const Case& c : {Case{1, 2, 3}, Case{max, 1, max}, Case{max - 1, 1, max},
                          Case{min, -1, min}, Case{min, max, -1}, Case{-5, 3, -2}}) {
        EXPECT_EQ(engine::saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
}

}  // namespace
}  // namespace game::testing
