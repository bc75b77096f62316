#include "engine/anim/anim.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

// A bone that turns about +Y and moves along +X: 0 at 0.2 s, 90 degrees and 1 m at 0.6 s, in a
// clip one second long. Keys are given out of order, as a hand-edited file may.
BoneTrack swinging_track() {
    BoneTrack t{.path = "Leg"};
    t.rotations = {{.time = 0.6, .rotation = euler(0, 90, 0)}, {.time = 0.2, .rotation = euler(0, 0, 0)}};
    t.positions = {{.time = 0.6, .position = {1, 0, 0}}, {.time = 0.2, .position = {0, 0, 0}}};
    sort_keys(t);
    return t;
}

struct SampleCase {
    const char* what;
    double time;
    WrapMode wrap;
    float yaw;  // degrees
    float x;    // metres
};

const SampleCase kSamples[] = {
    {"at the first key", 0.2, WrapMode::once, 0, 0},
    {"at the last key", 0.6, WrapMode::once, 90, 1},
    {"half way between keys", 0.4, WrapMode::once, 45, 0.5f},
    {"a quarter of the way", 0.3, WrapMode::clamp_forever, 22.5f, 0.25f},
    {"before the first key, played once", 0.1, WrapMode::once, 0, 0},
    {"after the last key, played once", 0.9, WrapMode::once, 90, 1},
    {"after the last key, held forever", 1.0, WrapMode::clamp_forever, 90, 1},
    // A loop runs on from the last key (0.6 s) to the first of the next lap (1.2 s).
    {"after the last key of a loop", 0.9, WrapMode::loop, 45, 0.5f},
    {"before the first key of a loop", 0.0, WrapMode::loop, 30, 1.0f / 3.0f},
    {"a later lap of a loop", 2.4, WrapMode::loop, 45, 0.5f},
    {"a negative time of a loop", -0.6, WrapMode::loop, 45, 0.5f},
};

class BoneTrackSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(BoneTrackSample, InterpolatesBetweenKeysAndWrapsAsTheClipDoes) {
    const SampleCase c = GetParam();
    const BonePose pose = sample(swinging_track(), c.time, 1.0, c.wrap);
    ASSERT_TRUE(pose.rotation && pose.position);
    EXPECT_NEAR(angle_between(*pose.rotation, euler(0, c.yaw, 0)), 0.0f, 0.05f) << c.what;
    EXPECT_NEAR(pose.position->x, c.x, 1e-4f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Keys, BoneTrackSample, ::testing::ValuesIn(kSamples));

TEST(BoneTrackSample, PartsWithoutKeysAreLeftAloneAndOneKeyHoldsEverywhere) {
    BoneTrack head{.path = "Head", .rotations = {{.time = 0.5, .rotation = euler(30, 0, 0)}}};
    for (WrapMode wrap : {WrapMode::once, WrapMode::loop}) {
        for (double t : {0.0, 0.5, 0.9}) {
            const BonePose pose = sample(head, t, 1.0, wrap);
            EXPECT_FALSE(pose.position.has_value());
            ASSERT_TRUE(pose.rotation.has_value());
            EXPECT_NEAR(angle_between(*pose.rotation, euler(30, 0, 0)), 0.0f, 0.05f) << t;
        }
    }
}

TEST(BoneTrackSample, RotationsTurnTheShortWayRound) {
    // 170 to -170 degrees is 20 degrees through 180, not 340 back through 0.
    BoneTrack t{.path = "Neck", .rotations = {{.time = 0.0, .rotation = euler(0, 170, 0)},
                                              {.time = 1.0, .rotation = euler(0, -170, 0)}}};
    const BonePose pose = sample(t, 0.5, 1.0, WrapMode::once);
    EXPECT_NEAR(angle_between(*pose.rotation, euler(0, 180, 0)), 0.0f, 0.05f);
}

}  // namespace
}  // namespace engine::testing
