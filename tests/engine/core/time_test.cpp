#include "recorder.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

struct StepCase {
    double scale;
    int frames;
    int expected_steps;
};

class PhysicsStepCount : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsStepCount, FollowsGameTimeInFixedSteps) {
    const StepCase c = GetParam();
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& r = world.create_object("r").add<Recorder>(j, "r");
    world.time().set_time_scale(c.scale);
    for (int i = 0; i < c.frames; ++i) world.step(kFrame);
    EXPECT_EQ(r.physics_steps, c.expected_steps);
}

INSTANTIATE_TEST_SUITE_P(Scales, PhysicsStepCount,
                         ::testing::Values(StepCase{1.0, 60, 50},      // 1 s at 0.02 s a step
                                           StepCase{0.3, 120, 30},     // 0.6 s of game time
                                           StepCase{0.0000001, 600, 0},  // all but frozen
                                           StepCase{0.0, 60, 0}));

TEST(Time, ShorterPhysicsStepUnderSlowMotionKeepsTheRealCadence) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& r = world.create_object("r").add<Recorder>(j, "r");
    world.time().set_time_scale(0.01);
    world.time().set_physics_step(0.02 * 0.01);
    for (int i = 0; i < 60; ++i) world.step(kFrame);
    EXPECT_NEAR(r.physics_steps, 50, 1);
}

TEST(Time, AStalledFrameIsCappedAndDoesNotSpiral) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& r = world.create_object("r").add<Recorder>(j, "r");
    world.step(5.0);  // a five-second hitch
    EXPECT_NEAR(world.time().delta(), 0.333, 1e-9);
    EXPECT_LE(r.physics_steps, world.time().max_physics_steps());
    r.physics_steps = 0;
    world.step(kFrame);
    EXPECT_LE(r.physics_steps, 1);
    EXPECT_NEAR(world.time().real_time(), 5.0 + kFrame, 1e-9);
}

TEST(Time, ClocksAndRefusedSettings) {
    World world;
    world.time().set_time_scale(0.5);
    world.step(0.1);
    EXPECT_NEAR(world.time().time(), 0.05, 1e-12);
    EXPECT_NEAR(world.time().real_time(), 0.1, 1e-12);
    EXPECT_EQ(world.time().frame_count(), 1u);
    world.time().set_time_scale(-3);
    EXPECT_EQ(world.time().time_scale(), 0.0);
    world.time().set_physics_step(0);
    EXPECT_EQ(world.time().physics_step(), 0.02);
}

}  // namespace
}  // namespace engine::testing
