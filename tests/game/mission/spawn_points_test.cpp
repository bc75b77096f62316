/*
 * Checks how a free spawn point is picked from a vector of flags, where 0 means free and 1 taken:
 * one random draw, an upward scan from it, then a downward one, and no result when nothing is
 * free. The picked flag is set in the caller's vector, so repeated calls fill it up. Where the
 * outcome depends on the draw, a test looks for a seed that gives the wanted index first and
 * starts a fresh generator from it.
 */
#include "game/mission/mission.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace game::testing {
namespace {

/// The first seed whose first draw in [0, n) is `wanted`.
uint64_t seed_drawing(int wanted, int n) {
    // `wanted` must lie in [0, n); for any other value no seed matches and the loop never ends.
    for (uint64_t seed = 1;; ++seed) {
        // The probe uses up its first draw, so callers build their own generator from the returned
        // seed.
        engine::Random probe(seed);
        if (probe.range(0, n) == wanted) return seed;
    }
}

TEST(FreeSpawnPoint, TakesTheDrawnPointWhenItIsFree) {
    const uint64_t seed = seed_drawing(3, 5);
    engine::Random random(seed);
    std::vector<int32_t> taken(5, 0);
    EXPECT_EQ(take_free_spawn_point(taken, random), 3u);
    EXPECT_EQ(taken, (std::vector<int32_t>{0, 0, 0, 1, 0}));
}

TEST(FreeSpawnPoint, ScansUpwardsFromATakenDrawThenDownwards) {
    struct Case {
        std::vector<int32_t> taken;
        int draw;
        std::size_t chosen;
    };
    const Case cases[] = {
        {{0, 1, 1, 0, 0}, 1, 3},  // first free one above the draw
        {{0, 0, 1, 1, 1}, 3, 1},  // nothing free above: the nearest free one below
        {{0, 1, 1, 1, 1}, 4, 0},  // the draw hits the last point while only point 0 is free
        {{1, 1, 1, 1, 0}, 0, 4},
    };
    for (const Case& c : cases) {
        engine::Random random(seed_drawing(c.draw, static_cast<int>(c.taken.size())));
        std::vector<int32_t> taken = c.taken;
        // With {0, 0, 1, 1, 1} and draw 3, points 3 and 4 are taken, then the way down passes 2
        // and stops at 1, not at 0.
        EXPECT_EQ(take_free_spawn_point(taken, random), c.chosen) << "draw " << c.draw;
        EXPECT_EQ(taken[c.chosen], 1);
    }
}

TEST(FreeSpawnPoint, FillsEveryPointWithoutRepeatsWhateverTheDraws) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        engine::Random random(seed);
        std::vector<int32_t> taken(3, 0);
        std::vector<std::size_t> chosen;
        for (int i = 0; i < 3; ++i) chosen.push_back(take_free_spawn_point(taken, random).value());
        // The order of the picks varies with the seed; once sorted, just a repeat or a gap can
        // make the lists differ.
        std::sort(chosen.begin(), chosen.end());
        EXPECT_EQ(chosen, (std::vector<std::size_t>{0, 1, 2})) << "seed " << seed;
        EXPECT_EQ(take_free_spawn_point(taken, random), std::nullopt);
    }
}

TEST(FreeSpawnPoint, NoPointsMeansNoPointAndNoDraw) {
    engine::Random random(3), untouched(3);
    std::vector<int32_t> none;
    EXPECT_EQ(take_free_spawn_point(none, random), std::nullopt);
    // Equal seeds give equal values here just as long as the call above drew nothing from
    // `random`.
    EXPECT_EQ(random.next_u64(), untouched.next_u64());
}

}  // namespace
}  // namespace game::testing
