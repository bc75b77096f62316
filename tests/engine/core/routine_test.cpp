/*
 * Exercises coroutines that components start with start_routine() and that World::step() resumes.
 * A body runs at once up to its first co_await; after that a step carries it on once its wait is
 * over, be it a frame, game or real seconds, a child routine, a condition or an operation. The
 * components leave traces in trails and flags, which the tests compare with running_count() and
 * is_running() after a known number of steps. Several tests end routines early, from outside, from
 * inside, by deactivation or by an exception, and check that nothing further runs.
 */
#include "recorder.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine::testing {
namespace {

struct Waiter : Component {
    std::vector<std::string> trail;

    // Both parameters are taken by value, so they live in the coroutine's own frame and the label
    // is still valid after the wait.
    Routine wait(WaitSeconds w, std::string label) {
        trail.push_back("begin " + label);
        co_await w;
        trail.push_back("end " + label);
    }
    // Waits after the last entry too. With n = 3, "frame 0" is pushed at the start, two steps push
    // the others, and a third step is needed for the routine to end.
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
    // Turning off its own object ends the routine, yet the body cannot be cut off in mid-run: it
    // goes on to the next co_await and is not resumed from there.
    Routine deactivates_self() {
        co_await next_frame();
        object().set_active(false);
        trail.push_back("still running until the next wait");
        co_await next_frame();
        trail.push_back("never");
    }
};

// Steps the world until done() holds and returns the real time that took, measured from this call.
// The limit of 100000 frames, about 1667 s, keeps a condition that never comes true from hanging
// the test; the caller's time check then fails.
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
    // A wait can end only on a step, so the measured time may be off from the asked 0.05 s by a
    // frame or so.
    EXPECT_NEAR(real_wait, 0.05, 2 * kFrame);
    EXPECT_FALSE(has("end game"));
    // The second measurement starts where the first one stopped, so the two are added to get the
    // wait since both routines began.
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
    // Ten frames are about 0.17 s, enough for the child's 0.1 s wait and the parent's resumption.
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
    // "frame 0" came from the start and "frame 1" from the single step before the deactivation.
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
    // The first step resumes the body, which deactivates its object; the other four would expose a
    // wrongful second resumption.
    for (int i = 0; i < 5; ++i) world.step(kFrame);
    EXPECT_EQ(w.trail, (std::vector<std::string>{"still running until the next wait"}));
    EXPECT_EQ(world.routines().running_count(), 0u);
}

TEST(Routines, AnExceptionEndsOnlyThatRoutineWithALogLine) {
    World world;
    log::Capture capture;
    auto& w = world.create_object("o").add<Waiter>();
    // Started ahead of the healthy routine, so the exception is thrown while the other one still
    // has entries to push.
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
    // A refused routine does not even run up to its first wait, which would have pushed "frame 0".
    EXPECT_TRUE(w.trail.empty());
    EXPECT_TRUE(capture.contains("inactive"));
}

// Routines that wait a frame each: they log their name, and may stop others on a given frame.
struct Looper : Component {
    std::vector<std::string>* trail = nullptr;
    // Frames count from 0, so the default of -1 matches none and victims is not read. A caller
    // that gives a stop frame must also give victims, which has to live until that frame.
    Routine loop(std::string name, int stop_on_frame = -1, std::vector<RoutineId>* victims = nullptr) {
        for (int frame = 0;; ++frame) {
            trail->push_back(name);
            if (frame == stop_on_frame)
                for (RoutineId id : *victims) stop_routine(id);
            co_await next_frame();
        }
    }
};

TEST(Routines, PerFrameRoutinesKeepTheirOrderAndNewcomersFollow) {
    World world;
    std::vector<std::string> trail;
    auto& l = world.create_object("o").add<Looper>();
    l.trail = &trail;
    l.start_routine(l.loop("a"));
    l.start_routine(l.loop("b"));
    world.step(kFrame);
    l.start_routine(l.loop("c"));
    // Drops the entries made at the starts and in the first step, leaving two full rounds to
    // compare.
    trail.clear();
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(trail, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
}

TEST(Routines, StoppedByAnotherMidFrameTheyRunNoMore) {
    // "b" stops "a" (already resumed this frame) and "c" (not yet): neither runs again, and
    // the frames the wait list still holds are freed exactly once.
    World world;
    std::vector<std::string> trail;
    std::vector<RoutineId> victims;
    auto& l = world.create_object("o").add<Looper>();
    l.trail = &trail;
    victims.push_back(l.start_routine(l.loop("a")));
    // Frame 0 of the loop runs at the start, so b does its stopping in the second step. It holds a
    // pointer to victims and therefore also sees the id of "c", which is added only after b has
    // started.
    l.start_routine(l.loop("b", 1, &victims));
    victims.push_back(l.start_routine(l.loop("c")));
    trail.clear();
    world.step(kFrame);
    world.step(kFrame);
    // The first step would give a, b, c and the second a, b if trail were filled before the stop
    // took hold; here b stops both on its
    EXPECT_EQ(trail, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(world.routines().running_count(), 1u);
    for (RoutineId id : victims) EXPECT_FALSE(world.routines().is_running(id));
}

TEST(Routines, StoppedFromInsideItStartsNoChild) {
    struct Quitter : Component {
        RoutineId self;
        bool child_ran = false, after_child = false;
        Routine child() {
            child_ran = true;
            co_await next_frame();
        }
        Routine run() {
            // This wait must come before self is read: start_routine() runs the body up to its
            // first wait before it returns the id that the test stores in self.
            co_await next_frame();
            stop_routine(self);
            // The routine is already stopped here, so awaiting must neither run the child's body
            // nor come back to set after_child.
            co_await child();
            after_child = true;
        }
    };
    World world;
    auto& q = world.create_object("o").add<Quitter>();
    q.self = q.start_routine(q.run());
    for (int i = 0; i < 3; ++i) world.step(kFrame);
    EXPECT_FALSE(q.child_ran);
    EXPECT_FALSE(q.after_child);
    EXPECT_EQ(world.routines().running_count(), 0u);
}

TEST(Routines, AWorldSteppedFromInsideAnotherWorldsRoutineKeepsItsOwnWaits) {
    // The nested world's routines run while the outer one's is in the middle of a resume; the
    // outer routine's next wait must still land in the outer world.
    World inner;
    auto& iw = inner.create_object("i").add<Waiter>();
    // Shorter than one frame of 1/60 s, so the three nested steps are enough to finish it.
    iw.start_routine(iw.wait(seconds(0.01), "inner"));
    struct Outer : Component {
        World* inner = nullptr;
        bool done = false;
        Routine run() {
            co_await next_frame();
            for (int i = 0; i < 3; ++i) inner->step(kFrame);
            co_await seconds(0.05);
            done = true;
        }
    };
    World outer;
    auto& o = outer.create_object("o").add<Outer>();
    o.inner = &inner;
    o.start_routine(o.run());
    // One step reaches the nested stepping and about three more cover the 0.05 s wait, which only
    // steps of the outer world can complete.
    for (int i = 0; i < 10; ++i) outer.step(kFrame);
    EXPECT_TRUE(o.done);
    EXPECT_EQ(iw.trail, (std::vector<std::string>{"begin inner", "end inner"}));
    EXPECT_EQ(inner.routines().running_count(), 0u);
}

// An operation that finishes when the test sets done by hand.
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
        // The shared pointer is held by value in the coroutine's frame, which keeps the operation
        // alive while the routine waits on it.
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
    // Neither wait is satisfied yet, so both routines must still be suspended after this step.
    // Each one is then released separately.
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
