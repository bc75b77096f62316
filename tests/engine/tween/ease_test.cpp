/*
 * Checks the easing functions behind the tweens, first with rules shared by the curves in the
 * parameter list, then with a few facts about single shapes. The suite runs its two tests for each
 * listed curve and takes the curve's own name as the test suffix. A new curve is covered by those
 * rules after it is added to that list.
 */
#include "engine/tween/tween.hpp"

#include <gtest/gtest.h>

#include <string>

namespace engine::testing {
namespace {

class EaseTest : public ::testing::TestWithParam<Ease> {};

TEST_P(EaseTest, StartsAtZeroEndsAtOneAndNeverTurnsBack) {
    const Ease e = GetParam();
    EXPECT_FLOAT_EQ(apply_ease(e, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(apply_ease(e, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(apply_ease(e, -2.0f), 0.0f);
    EXPECT_FLOAT_EQ(apply_ease(e, 3.0f), 1.0f);
    // The division yields NaN, which must come out as 0 and not spread into a position or
    // rotation.
    EXPECT_FLOAT_EQ(apply_ease(e, 0.0f / 0.0f), 0.0f);
    float last = 0.0f;
    for (int i = 1; i <= 100; ++i) {
        const float v = apply_ease(e, static_cast<float>(i) / 100.0f);
        // The small allowance lets float rounding dip by up to a millionth without counting as
        // turning back.
        EXPECT_GE(v, last - 1e-6f) << "at " << i;
        last = v;
    }
}

TEST_P(EaseTest, NameRoundTrips) {
    const Ease e = GetParam();
    // The lookup returns an optional, so a name it does not know compares unequal to the curve and
    // fails here.
    EXPECT_EQ(ease_from_name(ease_name(e)), e);
}

INSTANTIATE_TEST_SUITE_P(All, EaseTest,
                         ::testing::Values(Ease::linear, Ease::in_quad, Ease::out_quad,
                                           Ease::in_out_quad, Ease::in_cubic, Ease::out_cubic,
                                           Ease::in_out_cubic, Ease::in_sine, Ease::out_sine,
                                           Ease::in_out_sine, Ease::in_expo, Ease::out_expo,
                                           Ease::in_out_expo),
                         [](const auto& p) { return std::string(ease_name(p.param)); });

TEST(EaseShape, InIsSlowFirstOutIsFastFirstInOutIsHalfwayAtHalfTime) {
    EXPECT_LT(apply_ease(Ease::in_quad, 0.5f), 0.5f);
    EXPECT_GT(apply_ease(Ease::out_quad, 0.5f), 0.5f);
    EXPECT_NEAR(apply_ease(Ease::in_out_sine, 0.5f), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(apply_ease(Ease::linear, 0.3f), 0.3f);
}

TEST(EaseShape, UnknownNameIsNothing) { EXPECT_FALSE(ease_from_name("bounce").has_value()); }

}  // namespace
}  // namespace engine::testing
