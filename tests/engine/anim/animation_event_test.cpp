/*
 * Pins down when an animation player runs the actions bound to points in its clips, and what those
 * actions may do. A test attaches an event at a fraction of a clip's length, starts the clip, then
 * steps the world and looks at a counter, an order list or the player itself. Events are given as
 * fractions but reached in whole frames of 1/60 s, so the frame counts are chosen to land just
 * short of an event or past it.
 */
#include "anim_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::testing {
namespace {

class AnimationEventTest : public AnimFixture {
protected:
    /// An event on `clip` at `t` that counts its calls.
    void count_at(std::string_view clip, double t, int& calls) {
        // The action keeps a reference to `calls`, so the counter has to outlive the playing. A
        // failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(player.add_event(clip, {.normalized_time = t, .operation = "Count",
                                            .action = [&calls] { ++calls; }}));
    }
};

TEST_F(AnimationEventTest, FiresOnceInTheFrameThatCrossesItsTime) {
    int calls = 0;
    count_at("Bolt", 0.5, calls);  // 0.255 s into the 0.51 s clip
    player.play("Bolt");
    frames(15);  // 0.25 s
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(30);  // through the end and beyond
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationEventTest, FiresAtTheVeryStartAndTheVeryEnd) {
    int start = 0, end = 0;
    count_at("Bolt", 0.0, start);
    count_at("Bolt", 1.0, end);
    player.play("Bolt");
    frames(1);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 0);
    // Bolt passes 0.51 s in frame 31, so the event at 1.0 must fire although that frame overshoots
    // the end.
    frames(40);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1);
}

TEST_F(AnimationEventTest, LoopFiresOncePerCycle) {
    int calls = 0;
    count_at("Idle", 0.25, calls);
    player.play("Idle");
    frames(186);  // 3.1 s: crossed at 0.25, 1.25 and 2.25 s
    EXPECT_EQ(calls, 3);
}

TEST_F(AnimationEventTest, EventsOfOneFrameFireInTimeOrder) {
    std::vector<std::string> order;
    const auto note = [&order](const char* what) {
        return AnimationEvent{.normalized_time = 0.0, .operation = what,
                              .action = [&order, what] { order.emplace_back(what); }};
    };
    AnimationEvent late = note("late");
    late.normalized_time = 0.9;
    AnimationEvent early = note("early");
    early.normalized_time = 0.1;
    player.add_clip({.name = "Flick", .length = 0.2});
    player.add_event("Flick", late);  // added out of order
    player.add_event("Flick", early);
    player.play("Flick");
    world.step(0.25);  // one long frame past both
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
}

TEST_F(AnimationEventTest, EventMayStopItsOwnPlayer) {
    player.add_event("Idle", {.normalized_time = 0.5, .operation = "Halt",
                              .action = [this] { player.stop(); }});
    player.play("Idle");
    frames(40);
    EXPECT_FALSE(player.is_playing());
    // stop() rewinds to 0; this fails if the rest of the update writes the advanced time back
    // after the event has stopped the clip.
    EXPECT_DOUBLE_EQ(player.normalized_time("Idle"), 0.0);
}

TEST_F(AnimationEventTest, EventMayDestroyItsObject) {
    int calls = 0;
    player.add_event("Idle", {.normalized_time = 0.1, .operation = "Die", .action = [this, &calls] {
                                  ++calls;
                                  world.destroy(player.object());
                              }});
    // Destroying the object takes `player` with it, so the test asks the handle afterwards and not
    // the reference.
    const Handle<AnimationPlayer> h(player);
    player.play("Idle");
    frames(120);
    EXPECT_FALSE(h);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationEventTest, EventWithNothingBoundIsHarmless) {
    player.add_event("Bolt", {.normalized_time = 0.5, .operation = "Unbound", .action = {}});
    player.play("Bolt");
    frames(40);
    EXPECT_FALSE(player.is_playing());
}

TEST_F(AnimationEventTest, EventTimeOutsideTheClipIsClamped) {
    int calls = 0;
    count_at("Bolt", 7.0, calls);
    player.play("Bolt");
    frames(40);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(player.state("Bolt")->clip().events.front().normalized_time, 1.0);
}

TEST_F(AnimationEventTest, SlowMotionDelaysTheEvent) {
    int calls = 0;
    count_at("Bolt", 0.5, calls);
    world.time().set_time_scale(0.01);
    player.play("Bolt");
    frames(60 * 25);  // 25 real seconds: 0.25 game seconds
    EXPECT_EQ(calls, 0);
    // One more real second adds 0.01, giving 0.26 game seconds, past the event at 0.255.
    frames(60);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine::testing
