#include "engine/render/render.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

Mat4 perspective(float field_of_view_degrees, float aspect = 13.0f / 6.0f) {
    return glm::perspectiveLH_NO(field_of_view_degrees * kDegToRad, aspect, 0.1f, 1000.0f);
}

/// The level a surface whose facets spread round `metres` takes, seen afresh at `depth` in a
/// pass 720 pixels high.
int level_at(float metres, float depth, const Mat4& projection) {
    return detail_level(pixels_on_screen(metres, depth, projection, 720.0f));
}

TEST(DetailLevelTest, PixelsOnScreenFollowTheProjectionAndThePassHeight) {
    // At 60 degrees a metre at 10 m spans 1 / (2 tan 30 * 10) of the height.
    const float expected = 720.0f / (2.0f * std::tan(30.0f * kDegToRad) * 10.0f);
    EXPECT_NEAR(pixels_on_screen(1.0f, 10.0f, perspective(60), 720.0f), expected, 1e-3f * expected);
    EXPECT_NEAR(pixels_on_screen(1.0f, 20.0f, perspective(60), 720.0f), expected / 2, 1e-3f * expected);
    EXPECT_NEAR(pixels_on_screen(1.0f, 10.0f, perspective(60), 1440.0f), expected * 2, 1e-3f * expected);
    // The width of the screen does not matter: the field of view is vertical.
    EXPECT_NEAR(pixels_on_screen(1.0f, 10.0f, perspective(60, 4.0f / 3.0f), 720.0f), expected, 1e-3f * expected);
    // An orthographic view shows a metre alike at every depth: 10 m high on 720 pixels.
    const Mat4 flat = glm::orthoLH_NO(-5.0f, 5.0f, -5.0f, 5.0f, 0.1f, 100.0f);
    EXPECT_NEAR(pixels_on_screen(1.0f, 3.0f, flat, 720.0f), 72.0f, 1e-3f);
    EXPECT_NEAR(pixels_on_screen(1.0f, 90.0f, flat, 720.0f), 72.0f, 1e-3f);
    // At or behind the camera's plane a surface is as large as it gets.
    EXPECT_EQ(pixels_on_screen(1.0f, 0.0f, perspective(60), 720.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(pixels_on_screen(1.0f, -4.0f, perspective(60), 720.0f), std::numeric_limits<float>::infinity());
}

TEST(DetailLevelTest, TheLevelComesFromTheSizeOnScreenNotTheDistanceAlone) {
    // A red deer's torso (facets round 0.75 m), a shin (0.14 m) and an antler tine (0.02 m), on
    // a 720-pixel screen with the eye's view (60 degrees) and through a raised scope (4 degrees).
    struct Case {
        const char* what;
        float metres, depth, field_of_view;
        int level;
    };
    const Case cases[] = {
        {"a torso near the eye", 0.75f, 5, 60, 0},
        {"a torso across a field", 0.75f, 100, 60, 2},
        {"a torso far off", 0.75f, 400, 60, 3},
        {"a torso across a field through the scope", 0.75f, 100, 4, 0},
        {"a torso far off through the scope", 0.75f, 400, 4, 0},
        {"a shin across a field", 0.14f, 100, 60, 3},
        {"a shin across a field through the scope", 0.14f, 100, 4, 0},
        {"a shin further through the scope", 0.14f, 150, 4, 1},
        {"a shin further still through the scope", 0.14f, 250, 4, 2},
        {"a shin far off through the scope", 0.14f, 400, 4, 3},
        {"a tine across a field through the scope", 0.02f, 100, 4, 3},
        {"a tine at arm's length", 0.02f, 0.3f, 60, 0},
        {"anything at the eye", 0.02f, 0, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(level_at(c.metres, c.depth, perspective(c.field_of_view)), c.level) << c.what;
}

TEST(DetailLevelTest, EveryLevelKeepsItsFacetsWithinAFewPixelsAndIsTheCoarsestThatDoes) {
    for (float pixels = 0.25f; pixels < 400.0f; pixels *= 1.07f) {
        const int level = detail_level(pixels);
        ASSERT_GE(level, 0);
        ASSERT_LT(level, kDetailLevels);
        const float facet = 2.0f * kPi * pixels / float(detail_segments(level));
        if (level > 0) {
            EXPECT_LE(facet, kMaxFacetPixels) << pixels << " px at level " << level;
        }
        if (level + 1 < kDetailLevels) {
            EXPECT_GT(2.0f * kPi * pixels / float(detail_segments(level + 1)), kMaxFacetPixels)
                << pixels << " px: level " << level + 1 << " would do";
        }
    }
    // Sizes that are none are drawn in full.
    EXPECT_EQ(detail_level(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(detail_level(-3.0f), 0);
    EXPECT_EQ(detail_level(std::numeric_limits<float>::infinity()), 0);
}

TEST(DetailLevelTest, ASurfaceOnABoundaryKeepsItsLevelUntilItShrinksPastTheMargin) {
    // Where level 2 stops doing and level 1 takes over.
    const float boundary = kMaxFacetPixels * float(detail_segments(2)) / (2.0f * kPi);
    ASSERT_EQ(detail_level(boundary * 1.01f), 1);
    ASSERT_EQ(detail_level(boundary * 0.99f), 2);
    // Swaying about the boundary keeps the finer level once it was taken...
    int level = detail_level(boundary * 1.01f);
    for (float k : {0.99f, 1.02f, 0.95f, 1.01f, 0.9f}) {
        level = detail_level(boundary * k, level);
        EXPECT_EQ(level, 1) << k;
    }
    // ...and the coarser one while it holds.
    level = detail_level(boundary * 0.99f);
    EXPECT_EQ(detail_level(boundary * 0.99f, level), 2);
    // Growing takes the finer level at once; shrinking past the margin the coarser.
    EXPECT_EQ(detail_level(boundary * 1.01f, 2), 1);
    EXPECT_EQ(detail_level(boundary / (1.0f + kDetailMargin) * 0.99f, 1), 2);
    EXPECT_EQ(detail_level(boundary * 0.1f, 0), 3);
    // A level that is none is forgotten.
    EXPECT_EQ(detail_level(boundary * 0.99f, 17), 2);
}

}  // namespace
}  // namespace engine
