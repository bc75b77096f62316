/*
 * Checks the seeded random source: equal seeds replay equal draws, integer ranges leave out their
 * top bound while float ranges may reach it, and rotations have unit length.
 */
#include "engine/core/core.hpp"

#include <gtest/gtest.h>

#include <set>

namespace engine {
namespace {

TEST(RandomSource, TheSameSeedReplaysTheSameDraws) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // One differing draw in 100 is enough. `|=` does not short-circuit, so c keeps drawing in
        // step with a and b.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(RandomSource, IntegerRangeExcludesTheTop) {
    Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(r.range(3, 7));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(r.range(5, 5), 5);
    // An empty or reversed range gives back its first bound.
    EXPECT_EQ(r.range(5, 2), 5);
    int big = r.range(INT32_MIN, INT32_MAX);  // the span does not overflow
    EXPECT_LT(big, INT32_MAX);
}

TEST(RandomSource, FloatsStayInsideAndRotationsAreUnit) {
    Random r(9);
    for (int i = 0; i < 1000; ++i) {
        float f = r.range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
        EXPECT_NEAR(glm::length(r.rotation()), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace engine
