/*
 * Tests how a kill's base score and distance become points, and how those points reach the running
 * total and the screen. The formula is checked through the static points_for, without scene state.
 * Totals and labels are checked by calling AddScore on a live ScoreManager, then reading its
 * fields at once or running a frame and searching the overlay. The fixture runs one frame before a
 * test begins, because a manager's first frame clears its total and best distance.
 */
#include "targets_fixture.hpp"

#include <limits>

namespace game::testing {
namespace {

class ScoreTally : public TargetsFixture {
protected:
    ScoreTally() {
        tally = &object("ScoreManager").add<ScoreManager>();
        frames(1);
    }
    // Null when no label matches. The last kill needs the fragment "M.\n+" in full, since the
    // best-distance line also contains "M.".
    const engine::OverlayLabel* label(std::string_view fragment) {
        return world().service<engine::Overlay>().find(fragment);
    }
    ScoreManager* tally = nullptr;
};

TEST_F(ScoreTally, PointsGrowWithDistanceInBandsWithStrictEdges) {
    struct Case {
        float distance;
        int32_t score, points;
    };
    // Points are (whole part of distance / 10, plus 1) × score × band factor: 1 up to 500 m, 2 up
    // to 1000, 5 up to 1500, 10 beyond. At 1000.5 m with score 10 that gives 101 × 10 × 5 = 5050.
    const Case cases[] = {
        {620.0f, 50, 63 * 50 * 2},    // a brain shot of base 10 at 620 m: 6300
        {400.0f, 50, 41 * 50 * 1},    // 2050
        {500.0f, 10, 51 * 10 * 1},    // exactly on an edge: the lower band
        {500.5f, 10, 51 * 10 * 2},
        {1000.0f, 10, 101 * 10 * 2},
        {1000.5f, 10, 101 * 10 * 5},
        {1500.0f, 10, 151 * 10 * 5},
        {1501.0f, 10, 151 * 10 * 10},
        {9.99f, 10, 1 * 10},          // truncated toward zero
        {0.0f, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(ScoreManager::points_for(c.score, c.distance), c.points);
    }
    EXPECT_EQ(ScoreManager::points_for(50, 620.0f), 6300);
    EXPECT_EQ(ScoreManager::points_for(50, 400.0f), 2050);
}

// The second kill is the nearer one, so the latest distance drops to 300 while the best stays at
// 620. scorePlus holds just that kill's 31 × 10 = 310.
TEST_F(ScoreTally, AddingAKillKeepsTotalsAndTheBestAndLatestDistance) {
    tally->AddScore(50, 620.0f);
    tally->AddScore(10, 300.0f);
    EXPECT_EQ(tally->Score, 6300 + 310);
    EXPECT_EQ(tally->scorePlus, 310);
    EXPECT_FLOAT_EQ(tally->lastestDistance, 300.0f);
    EXPECT_FLOAT_EQ(tally->BestDistance, 620.0f);
    EXPECT_TRUE(tally->showdistance);
    EXPECT_FLOAT_EQ(tally->timeTemp, float(now()));
}

TEST_F(ScoreTally, PointsAreFormedInSixtyFourBitsAndHeldToThirtyTwo) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(ScoreManager::points_for(kMax, 1600.0f), kMax);
    EXPECT_EQ(ScoreManager::points_for(1'000'000, 2'000'000.0f), kMax);
    EXPECT_EQ(ScoreManager::points_for(kMin, 1600.0f), kMin);
    EXPECT_EQ(ScoreManager::points_for(10, std::numeric_limits<float>::infinity()), kMax);
    // NaN counts as distance zero in the lowest band, which leaves the base score: 1 × 10 × 1.
    EXPECT_EQ(ScoreManager::points_for(10, std::numeric_limits<float>::quiet_NaN()), 10);
    // 401 × 2,000,000 × 10 is about 8 billion, past the 32-bit limit; the 20,050,000 of the next
    // check fits and must come through unclamped.
    EXPECT_EQ(ScoreManager::points_for(2'000'000, 4000.0f), kMax);
    EXPECT_EQ(ScoreManager::points_for(5000, 4000.0f), 401 * 5000 * 10);

    tally->AddScore(kMax, 1600.0f);
    tally->AddScore(kMax, 1600.0f);
    EXPECT_EQ(tally->Score, kMax);
    EXPECT_EQ(tally->scorePlus, kMax);
}

TEST_F(ScoreTally, ThePopUpShowsForThreeSecondsOfGameTime) {
    world().time().set_time_scale(0.5);
    tally->AddScore(10, 120.0f);
    game_seconds(2.9);
    EXPECT_TRUE(tally->showdistance);
    ASSERT_NE(label("M.\n+"), nullptr);
    game_seconds(0.1);
    frames(1);
    EXPECT_FALSE(tally->showdistance);
    EXPECT_EQ(label("M.\n+"), nullptr);
}

TEST_F(ScoreTally, TheOverlayWritesScoreBestAndTheLastKill) {
    world().service<engine::Screen>().set_size(1280, 720);
    // The fraction tells truncation from rounding: the labels must read 620, not 621.
    tally->AddScore(50, 620.75f);
    frames(1);
    const engine::OverlayLabel* score = label("SCORE ");
    const engine::OverlayLabel* best = label("BEST ");
    const engine::OverlayLabel* last = label("M.\n+");
    ASSERT_NE(score, nullptr);
    ASSERT_NE(best, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(score->text, "SCORE 6300");
    EXPECT_EQ(score->rect, (engine::Rect{20, 20, 300, 40}));
    EXPECT_EQ(score->font_size, 35);
    EXPECT_EQ(score->alignment, engine::TextAlignment::middle_left);
    EXPECT_EQ(score->color, (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(best->text, "BEST 620 M.");
    EXPECT_EQ(best->rect, (engine::Rect{20, 60, 300, 40}));
    EXPECT_EQ(best->font_size, 20);
    EXPECT_EQ(last->text, "620 M.\n+6300");
    // Centred on the 1280 × 720 screen: (1280 − 300) / 2 = 490 and (720 − 100) / 2 = 310.
    EXPECT_EQ(last->rect, (engine::Rect{490, 310, 300, 100}));
    EXPECT_EQ(last->font_size, 35);
    EXPECT_EQ(last->alignment, engine::TextAlignment::middle_center);
    // Black letters over the scope's dark ring: each line keeps its colour and gains a light
    // outline.
    for (const engine::OverlayLabel* l : {score, best, last}) {
        EXPECT_EQ(l->color, (engine::Color{0, 0, 0, 1})) << l->text;
        EXPECT_EQ(l->style.effect, engine::TextEffect::outline) << l->text;
        EXPECT_GT(l->style.color.r + l->style.color.g + l->style.color.b, 2.5f) << l->text;
        EXPECT_GT(l->style.color.a, 0.5f) << l->text;
        EXPECT_GT(l->style.distance, 0.5f) << l->text;
    }
}

TEST_F(ScoreTally, StartingClearsTheTotalAndTheBest) {
    auto& fresh = object("Tally2").add<ScoreManager>();
    // Written before this manager's first frame, so the zeros afterwards come from its own start.
    fresh.Score = 99;
    fresh.BestDistance = 900.0f;
    frames(1);
    EXPECT_EQ(fresh.Score, 0);
    EXPECT_FLOAT_EQ(fresh.BestDistance, 0.0f);
}

}  // namespace
}  // namespace game::testing
