#include "recorder.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine::testing {
namespace {

struct Waiter : Component {
    std::vector<std::string> trail;

    Routine wait(WaitSeconds w, std::string label) {
        trail.push_back("begin " + label);
        co_await w;
        trail.push_back("end " + label);
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            trail.push_back("frame " + std::to_string(i));
            co_await next_frame();
        }
    }
    Routine child() {
        co_await seconds(0.1);
        trail.push_back("child done");
    }
    Routine parent() {
        trail.push_back("parent begins");
        co_await child();
        trail.push_back("parent resumes");
    }
    Routine throws() {
        co_await next_frame();
        throw std::runtime_error("boom");
    }
    Routine deactivates_self() {
        co_await next_frame();
        object().set_active(false);
        trail.push_back("still running until the next wait");
        co_await next_frame();
        trail.push_back("never");
    }
};

double seconds_until(World& world, const std::function<bool()>& done) {
    const double start = world.time().real_time();
    for (int i = 0; i < 100000 && !done(); ++i) world.step(kFrame);
    return world.time().real_time() - start;
}

TEST(Routines, GameSecondsStretchUnderSlowMotionRealSecondsDoNot) {
    World world;
    auto& w = world.create_object("o").add<Waiter>();
    world.time().set_time_scale(0.01);
    w.start_routine(w.wait(seconds(0.05), "game"));
    w.start_routine(w.wait(real_seconds(0.05), "real"));
    auto has = [&](const std::string& s) {
        return std::find(w.trail.begin(), w.trail.end(), s) != w.trail.end();
    };
    double real_wait = seconds_until(world, [&] { return has("end real"); });
    EXPECT_NEAR(real_wait, 0.05, 2 * kFrame);
    EXPECT_FALSE(has("end game"));
    double game_wait = real_wait + seconds_until(world, [&] { return has("end game"); });
    EXPECT_NEAR(game_wait, 5.0, 2 * kFrame);  // 0.05 s of game time at 1/100 speed
}

TEST(Routines, RunUntilTheFirstWaitWhenStartedThenOnceAFrame) {
    World world;
    auto& w = world.create_object("o").add<Waiter>();
    w.start_routine(w.frames(3));
    EXPECT_EQ(w.trail, (std::vector<std::string>{"frame 0"}));
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(w.trail.size(), 3u);
    world.step(kFrame);
    EXPECT_EQ(world.routines().running_count(), 0u);
}

TEST(Routines, AwaitingAChildResumesWhenItEnds) {
    World world;
    auto& w = world.create_object("o").add<Waiter>();
    w.start_routine(w.parent());
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    EXPECT_EQ(w.trail, (std::vector<std::string>{"parent begins", "child done", "parent resumes"}));
}

TEST(Routines, EndWhenTheObjectIsDeactivatedOrDestroyed) {
    World world;
    auto& o = world.create_object("o");
    auto& w = o.add<Waiter>();
    RoutineId id = w.start_routine(w.frames(100));
    world.step(kFrame);
    o.set_active(false);
    EXPECT_FALSE(world.routines().is_running(id));
    o.set_active(true);
    world.step(kFrame);
    EXPECT_EQ(w.trail.size(), 2u);  // it did not come back

    w.start_routine(w.frames(100));
    world.destroy(o);
    world.step(kFrame);
    EXPECT_EQ(world.routines().running_count(), 0u);
}

TEST(Routines, DeactivatingItsOwnObjectFromInsideEndsIt) {
    World world;
    auto& w = world.create_object("o").add<Waiter>();
    w.start_routine(w.deactivates_self());
    for (int i = 0; i < 5; ++i) world.step(kFrame);
    EXPECT_EQ(w.trail, (std::vector<std::string>{"still running until the next wait"}));
    EXPECT_EQ(world.routines().running_count(), 0u);
}

TEST(Routines, AnExceptionEndsOnlyThatRoutineWithALogLine) {
    World world;
    log::Capture capture;
    auto& w = world.create_object("o").add<Waiter>();
    w.start_routine(w.throws());
    w.start_routine(w.frames(3));
    for (int i = 0; i < 5; ++i) world.step(kFrame);
    EXPECT_TRUE(capture.contains("boom"));
    EXPECT_EQ(w.trail.size(), 3u);
}

TEST(Routines, RefusedOnAnInactiveObject) {
    World world;
    log::Capture capture;
    auto& o = world.create_object("o");
    auto& w = o.add<Waiter>();
    o.set_active(false);
    RoutineId id = w.start_routine(w.frames(3));
    EXPECT_FALSE(world.routines().is_running(id));
    EXPECT_TRUE(w.trail.empty());
    EXPECT_TRUE(capture.contains("inactive"));
}

struct Flag : AsyncOperation {
    bool done = false;
    bool is_done() const override { return done; }
};

TEST(Routines, WaitForAConditionAndAnOperation) {
    struct User : Component {
        bool resumed_condition = false, resumed_operation = false;
        int counter = 0;
        Routine on_condition() {
            co_await until([this] { return counter >= 3; });
            resumed_condition = true;
        }
        Routine on_operation(std::shared_ptr<Flag> op) {
            co_await op;
            resumed_operation = true;
        }
    };
    World world;
    auto& u = world.create_object("o").add<User>();
    auto op = std::make_shared<Flag>();
    u.start_routine(u.on_condition());
    u.start_routine(u.on_operation(op));
    world.step(kFrame);
    u.counter = 3;
    world.step(kFrame);
    EXPECT_TRUE(u.resumed_condition);
    EXPECT_FALSE(u.resumed_operation);
    op->done = true;
    world.step(kFrame);
    EXPECT_TRUE(u.resumed_operation);
}

}  // namespace
}  // namespace engine::testing
