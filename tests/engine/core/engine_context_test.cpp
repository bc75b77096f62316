/*
 * Checks that worlds sharing one EngineContext keep handles and routines apart, that a context
 * made in an inner scope is current until it goes, and that a thread without one stops with a
 * message. Ticker counts in two ways, by its frame hook and by a routine resumed each frame, which
 * shows whose step reached it.
 */
#include "recorder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace engine::testing {
namespace {

struct Ticker : Component {
    int ticks = 0;
    int frames = 0;
    void on_frame() override { ++frames; }
    // Runs to its first co_await as soon as it is started, so ticks is 1 before any frame and n +
    // 1 after n frames.
    Routine tick() {
        for (;;) {
            ++ticks;
            co_await next_frame();
        }
    }
};

TEST(EngineContext, TwoWorldsKeepTheirHandlesAndRoutinesApart) {
    auto first = std::make_unique<World>();
    World second;
    EXPECT_EQ(&first->context(), &second.context());
    auto& a = first->create_object("a").add<Ticker>();
    auto& b = second.create_object("b").add<Ticker>();
    a.start_routine(a.tick());
    b.start_routine(b.tick());
    Handle<Ticker> ha(a), hb(b);
    EXPECT_NE(ha.index(), hb.index());

    for (int i = 0; i < 3; ++i) first->step(kFrame);
    EXPECT_EQ(a.ticks, 4);
    EXPECT_EQ(b.ticks, 1);  // only its start: the other world's frames do not resume it
    EXPECT_EQ(a.frames, 3);
    EXPECT_EQ(b.frames, 0);

    first.reset();
    EXPECT_FALSE(ha);
    ASSERT_EQ(hb.get(), &b);
    // A newcomer may take the freed slots; old handles still read empty.
    auto& c = second.create_object("c").add<Ticker>();
    EXPECT_FALSE(ha);
    EXPECT_NE(Handle<Ticker>(c), ha);
    second.step(kFrame);
    EXPECT_EQ(b.ticks, 2);
    EXPECT_EQ(b.frames, 1);
    EXPECT_EQ(c.frames, 1);
    // Only b's routine is left: c never started one, and a's belonged to the other world.
    EXPECT_EQ(second.routines().running_count(), 1u);
}

TEST(EngineContext, ANestedContextStandsInUntilItGoes) {
    EngineContext& outer = EngineContext::current();
    {
        EngineContext inner;
        EXPECT_EQ(&EngineContext::current(), &inner);
        World world;
        EXPECT_EQ(&world.context(), &inner);
    }
    EXPECT_EQ(&EngineContext::current(), &outer);
    World world;
    EXPECT_EQ(&world.context(), &outer);
}

TEST(EngineContextDeathTest, AThreadWithoutAContextStopsWithAMessage) {
    EXPECT_DEATH(std::thread([] { World world; }).join(), "no engine context");
}

}  // namespace
}  // namespace engine::testing
