/*
 * Checks calls that a component schedules to run after a delay on the game clock or the real
 * clock. World::step() runs the calls that have come due, and the tests count them or record their
 * order. Calls belong to the component that set them: they can be asked for and cancelled by name,
 * survive deactivation of the object, and are dropped when the component is destroyed. A call set
 * during a frame waits for a later one, even with no delay.
 */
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
    // Set last but due before the other game call, so the final order shows that calls run by due
    // time and not by the order they were set in.
    c.schedule(0.2, [&] { ran.push_back("first"); });
    world.time().set_time_scale(0.01);
    for (int i = 0; i < 40; ++i) world.step(kFrame);  // 0.67 s real, 0.0067 s game
    EXPECT_EQ(ran, (std::vector<std::string>{"real"}));
    world.time().set_time_scale(1);
    // Another 0.67 s, now at full speed, brings the game clock to about 0.673 s, past both 0.2 and
    // 0.5.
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
    // 20 frames are about 0.33 s, well past the 0.1 s at which both calls would have run.
    for (int i = 0; i < 20; ++i) world.step(kFrame);
    EXPECT_EQ(calls, 0);
}

TEST(ScheduledCalls, CancelByNameLeavesTheOthers) {
    World world;
    auto& c = world.create_object("o").add<Quiet>();
    int a = 0, b = 0;
    c.schedule(0.1, [&] { ++a; }, Clock::game, "Running");
    // Shares its name with the call above, so one cancel has to remove both.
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
    // Sets itself again while it is running. If the new call were due in the same frame, the step
    // would go on running it without end; two steps must give just two calls.
    std::function<void()> again = [&] {
        ++calls;
        c.schedule(0, again);
    };
    c.schedule(0, again);
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(calls, 2);
}

TEST(ScheduledCalls, CancellingAndAskingByNameAgree) {
    World world;
    auto& c = world.create_object("o").add<Quiet>();
    auto& other = world.create_object("p").add<Quiet>();
    c.schedule(0.1, [] {}, Clock::game, "Reload");
    c.schedule(0.1, [] {}, Clock::real, "Reload");
    c.schedule(0.1, [] {}, Clock::game, "Zoom");
    other.schedule(0.1, [] {}, Clock::game, "Fire");
    struct Case {
        const char* cancel;
        std::vector<std::pair<const char*, bool>> asked;
    };
    const std::vector<Case> cases = {
        {"Nothing", {{"Reload", true}, {"Zoom", true}, {"", true}}},
        {"Reload", {{"Reload", false}, {"Zoom", true}, {"", true}}},
        {"", {{"Reload", false}, {"Zoom", false}, {"", false}}},
    };
    // The rows work on the same component in turn, so each starts from what the earlier cancels
    // left pending. "Reload" is set on both clocks and has to vanish from both.
    for (const auto& step : cases) {
        c.cancel_scheduled(step.cancel);
        for (const auto& [name, pending] : step.asked)
            EXPECT_EQ(c.is_scheduled(name), pending) << "after cancelling \"" << step.cancel
                                                     << "\", asked for \"" << name << "\"";
    }
    EXPECT_TRUE(other.is_scheduled("Fire"));  // another component's calls are its own
    EXPECT_FALSE(other.is_scheduled("Reload"));
    EXPECT_EQ(world.scheduled_count(), 1u);
}

TEST(ScheduledCalls, OutliveTheirObjectsDeactivationButNotItsDestruction) {
    World world;
    auto& o = world.create_object("o");
    auto& c = o.add<Quiet>();
    int calls = 0;
    c.schedule(0.05, [&] { ++calls; });
    o.set_active(false);
    // Five frames are about 0.083 s, past the 0.05 s delay, and the object stays inactive
    // throughout.
    for (int i = 0; i < 5; ++i) world.step(kFrame);
    EXPECT_EQ(calls, 1);
    c.schedule(0.05, [&] { ++calls; });
    // Destroys the component alone, not its object; after the next step its pending call is no
    // longer counted.
    world.destroy(c);
    world.step(kFrame);
    EXPECT_EQ(world.scheduled_count(), 0u);
    for (int i = 0; i < 5; ++i) world.step(kFrame);
    EXPECT_EQ(calls, 1);
}

// Acts only in frame 2, where it sets a call with no delay and starts a routine that waits zero
// seconds. Both read the frame count when they run, not when they are set, so the trail shows the
// frame each one landed in.
struct Caller : Component {
    std::vector<std::string>* trail = nullptr;
    void on_frame() override {
        if (time().frame_count() != 2) return;
        trail->push_back("frame 2");
        schedule(0, [this] { trail->push_back("call in frame " + std::to_string(time().frame_count())); });
        start_routine(wait());
    }
    Routine wait() {
        co_await seconds(0);
        trail->push_back("routine in frame " + std::to_string(time().frame_count()));
    }
};

TEST(ScheduledCalls, AreNeverDueInTheFrameTheyAreSetInAndRunBeforeRoutines) {
    World world;
    std::vector<std::string> trail;
    world.create_object("o").add<Caller>().trail = &trail;
    for (int i = 0; i < 4; ++i) world.step(kFrame);
    // Both land in frame 3, with the call ahead of the routine.
    EXPECT_EQ(trail, (std::vector<std::string>{"frame 2", "call in frame 3", "routine in frame 3"}));
}

}  // namespace
}  // namespace engine::testing
