/*
 * Calls component operations by their registered name: directly on one component, on an object, up
 * the parent chain, and after a delay. The fixture registers the test types before each test and
 * gives it a new World. Waiting and scheduled operations advance only through world.step, so those
 * tests count frames and then read the counters on Receiver.
 */
#include "test_types.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

class OperationsByName : public ::testing::Test {
protected:
    void SetUp() override { declare_test_types(); }
    World world;
};

TEST_F(OperationsByName, ACallPassesItsArgumentConvertingIntegersToReals) {
    auto& r = world.create_object("deer").add<Receiver>();
    EXPECT_TRUE(call_operation(r, "ApplyDamage", Value{12.5f}));
    EXPECT_TRUE(call_operation(r, "ApplyDamage", Value{int32_t(3)}));
    // 12.5 and the integer 3 converted to a real add up to 15.5.
    EXPECT_FLOAT_EQ(r.damage, 15.5f);
    EXPECT_TRUE(call_operation(r, "Say", Value{std::string("hello")}));
    EXPECT_EQ(r.said, "hello");
    EXPECT_TRUE(call_operation(r, "Count"));  // a const operation
    EXPECT_FALSE(call_operation(r, "Reload"));
    // Only the two ApplyDamage calls count as hits; Say, Count and the unknown Reload add none.
    EXPECT_EQ(r.hits, 2);
}

TEST_F(OperationsByName, ADerivedTypeTakesOverItsBasesOperations) {
    auto& r = world.create_object("lion").add<LoudReceiver>();
    EXPECT_TRUE(call_operation(r, "ApplyDamage", Value{4.0f}));
    EXPECT_TRUE(call_operation(r, "Shout"));
    EXPECT_FLOAT_EQ(r.damage, 4.0f);
    EXPECT_EQ(r.shouts, 1);
}

TEST_F(OperationsByName, AnOperationThatWaitsRunsAsARoutineOfItsComponent) {
    auto& r = world.create_object("deer").add<Receiver>();
    // The call returns true as soon as the routine starts. Its effect comes between the 30th and
    // the 70th frame.
    EXPECT_TRUE(call_operation(r, "Later"));
    for (int i = 0; i < 30; ++i) world.step(kFrame);
    EXPECT_EQ(r.hits, 0);
    for (int i = 0; i < 40; ++i) world.step(kFrame);
    EXPECT_EQ(r.hits, 1);
}

TEST_F(OperationsByName, DeliveryUpwardsReachesEveryDeclaringComponentOfTheChainOnce) {
    auto& root = world.create_object("Deer");
    auto& body = world.create_object("Body", &root);
    auto& head = world.create_object("Head", &body);
    auto& leg = world.create_object("Leg", &body);
    auto& on_root = root.add<Receiver>();
    root.add<Target>();  // declares no such operation
    auto& loud_on_root = root.add<LoudReceiver>();
    auto& on_head = head.add<Receiver>();
    auto& disabled_on_head = head.add<Receiver>();
    disabled_on_head.set_enabled(false);  // disabled components still hear it
    auto& on_leg = leg.add<Receiver>();

    // The four are one on the head, the disabled one beside it, and two on the root. Body has no
    // receiver, but the walk continues past it.
    EXPECT_EQ(send_operation_upwards(head, "ApplyDamage", Value{5.0f}), 4);
    for (Receiver* r : {&on_root, static_cast<Receiver*>(&loud_on_root), &on_head, &disabled_on_head}) {
        EXPECT_EQ(r->hits, 1);
        EXPECT_FLOAT_EQ(r->damage, 5.0f);
    }
    EXPECT_EQ(on_leg.hits, 0);  // a sibling is not on the chain
    // Without the upward walk only the named object is asked, so receivers on its parent and
    // children do not count.
    EXPECT_EQ(send_operation(body, "ApplyDamage", Value{1.0f}), 0);
}

TEST_F(OperationsByName, InactiveObjectsReceiveNothing) {
    auto& root = world.create_object("Deer");
    auto& head = world.create_object("Head", &root);
    auto& r = head.add<Receiver>();
    root.set_active(false);
    // The head itself was never switched off; an inactive ancestor is enough.
    EXPECT_EQ(send_operation_upwards(head, "ApplyDamage", Value{5.0f}), 0);
    EXPECT_EQ(r.hits, 0);
}

TEST_F(OperationsByName, AScheduledCallCountsItsClockAndIsDroppedWithItsComponent) {
    auto& kept = world.create_object("kept").add<Receiver>();
    auto& gone = world.create_object("gone").add<Receiver>();
    auto& real = world.create_object("real").add<Receiver>();
    schedule_operation(kept, "ApplyDamage", 0.5, Clock::game, Value{2.0f});
    schedule_operation(gone, "Ping", 0.5);
    schedule_operation(real, "Ping", 0.5, Clock::real);
    EXPECT_TRUE(kept.is_scheduled("ApplyDamage"));
    Handle<Receiver> gone_handle(gone);
    // Destroyed while its Ping is still pending; the steps below run past the due time without the
    // call arriving.
    world.destroy(gone.object());
    world.time().set_time_scale(0.5);  // game time runs at half speed, real time does not
    for (int i = 0; i < 40; ++i) world.step(kFrame);  // 0.67 real s, 0.33 game s
    EXPECT_EQ(kept.hits, 0);
    EXPECT_EQ(real.hits, 1);
    for (int i = 0; i < 40; ++i) world.step(kFrame);
    // After 80 frames about 0.67 s of game time has passed, beyond the 0.5 s delay.
    EXPECT_EQ(kept.hits, 1);
    EXPECT_FLOAT_EQ(kept.damage, 2.0f);
    EXPECT_FALSE(gone_handle);
}

TEST_F(OperationsByName, AScheduledCallIsCancelledByItsNameAndAnUnknownOneIsRefused) {
    auto& r = world.create_object("deer").add<Receiver>();
    log::Capture capture;
    schedule_operation(r, "Ping", 0.1);
    schedule_operation(r, "Reload", 0.1);
    EXPECT_TRUE(capture.contains("\"Reload\""));
    r.cancel_scheduled("Ping");
    // About 0.33 s, well past the 0.1 s delay, so a call that was still pending would have run.
    for (int i = 0; i < 20; ++i) world.step(kFrame);
    EXPECT_EQ(r.hits, 0);
    EXPECT_FALSE(r.is_scheduled());
}

}  // namespace
}  // namespace engine::testing
