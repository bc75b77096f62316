#include "recorder.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

TEST(ScheduledCalls, RunAfterTheirDelayInTheirClock) {
    World world;
    auto& c = world.create_object("o").add<Quiet>();
    std::vector<std::string> ran;
    c.schedule(0.5, [&] { ran.push_back("game"); });
    c.schedule(0.5, [&] { ran.push_back("real"); }, Clock::real);
    c.schedule(0.2, [&] { ran.push_back("first"); });
    world.time().set_time_scale(0.01);
    for (int i = 0; i < 40; ++i) world.step(kFrame);  // 0.67 s real, 0.0067 s game
    EXPECT_EQ(ran, (std::vector<std::string>{"real"}));
    world.time().set_time_scale(1);
    for (int i = 0; i < 40; ++i) world.step(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"real", "first", "game"}));
}

TEST(ScheduledCalls, AreDroppedWhenTheirComponentIsDestroyed) {
    World world;
    auto& o = world.create_object("o");
    auto& c = o.add<Quiet>();
    int calls = 0;
    c.schedule(0.1, [&] { ++calls; });
    c.schedule(0.1, [&] { ++calls; });
    EXPECT_TRUE(c.is_scheduled());
    world.destroy(o);
    for (int i = 0; i < 20; ++i) world.step(kFrame);
    EXPECT_EQ(calls, 0);
}

TEST(ScheduledCalls, CancelByNameLeavesTheOthers) {
    World world;
    auto& c = world.create_object("o").add<Quiet>();
    int a = 0, b = 0;
    c.schedule(0.1, [&] { ++a; }, Clock::game, "Running");
    c.schedule(0.1, [&] { ++a; }, Clock::game, "Running");
    c.schedule(0.1, [&] { ++b; }, Clock::game, "Other");
    EXPECT_TRUE(c.is_scheduled("Running"));
    c.cancel_scheduled("Running");
    EXPECT_FALSE(c.is_scheduled("Running"));
    for (int i = 0; i < 20; ++i) world.step(kFrame);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(ScheduledCalls, AZeroDelayRescheduleWaitsForTheNextFrame) {
    World world;
    auto& c = world.create_object("o").add<Quiet>();
    int calls = 0;
    std::function<void()> again = [&] {
        ++calls;
        c.schedule(0, again);
    };
    c.schedule(0, again);
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine::testing
