/*
 * Checks MorvaneAds's static link lists without a document: their empty start, the random pick
 * that getaddsurlpackage makes from arrpackages, and the return to empty through reset_statics.
 */
#include "game/services/services.hpp"
#include "game/state/state.hpp"

#include <gtest/gtest.h>

#include <map>

namespace game::testing {
namespace {

class PromotionList : public ::testing::Test {
protected:
    ~PromotionList() override { reset_statics(); }
    // A constant starting value, so that the counts below do not vary between runs.
    engine::Random random{42};
};

TEST_F(PromotionList, IsEmptyUntilTheServerAnswers) {
    for (const std::string& link : MorvaneAds::arrpackages) EXPECT_TRUE(link.empty());
    EXPECT_TRUE(MorvaneAds::arlist.empty());
    EXPECT_EQ(MorvaneAds::getaddsurlpackage(random), "");
}

TEST_F(PromotionList, PicksAmongTheFirstNineLinksAndNeverTheTenth) {
    // The index makes the ten links distinct, so the map below counts each entry separately.
    for (std::size_t i = 0; i < MorvaneAds::kPackageCount; ++i)
        MorvaneAds::arrpackages[i] = "https://promo.example/icons/com.example.app" + std::to_string(i) + ".png";
    std::map<std::string, int> picks;
    for (int draw = 0; draw < 3000; ++draw) ++picks[MorvaneAds::getaddsurlpackage(random)];

    EXPECT_EQ(picks.count(MorvaneAds::arrpackages[9]), 0u);
    // With the tenth link ruled out above, nine keys mean that the first nine were each drawn at
    // least once.
    ASSERT_EQ(picks.size(), 9u);
    // Uniform over nine: about 333 each; a count far off would mean a skewed draw.
    for (const auto& [link, count] : picks) EXPECT_GT(count, 200) << link;
}

TEST_F(PromotionList, TheStaticResetEmptiesItAgain) {
    MorvaneAds::arrpackages[3] = "https://promo.example/icons/com.example.app.png";
    MorvaneAds::arlist.push_back("https://promo.example/icons/com.example.app.png");
    reset_statics();
    EXPECT_TRUE(MorvaneAds::arrpackages[3].empty());
    EXPECT_TRUE(MorvaneAds::arlist.empty());
}

}  // namespace
}  // namespace game::testing
