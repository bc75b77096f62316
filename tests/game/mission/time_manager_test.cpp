/*
 * Checks slow motion, where a request sets the time scale and the physics step, and a per-frame
 * step then raises the scale again by real time divided by the requested length. That step holds
 * the scale between 0.000001 and 0.5. Tests of the request alone disable the manager first, so
 * that frames leave the scale as requested.
 */
#include "game/mission/mission.hpp"
#include "tests/game/game_fixture.hpp"

namespace game::testing {
namespace {

class SlowMotion : public GameFixture {
protected:
    TimeManager& manager = object("TimeManager").add<TimeManager>();
    engine::Time& clock = world().time();
};

TEST_F(SlowMotion, SetsTheScaleAndThePhysicsStepTogether) {
    manager.set_enabled(false);
    manager.DoSlowotion(0.01f, 300.0f);
    EXPECT_FLOAT_EQ(manager.slowDownFactor, 0.01f);
    EXPECT_FLOAT_EQ(manager.slowDownLength, 300.0f);
    EXPECT_NEAR(clock.time_scale(), 0.01, 1e-9);
    // The step is 0.02 times the scale: 0.02 * 0.01 = 0.0002.
    EXPECT_NEAR(clock.physics_step(), 0.0002, 1e-9);
    frames(30);  // without its per-frame step the scale holds
    EXPECT_NEAR(clock.time_scale(), 0.01, 1e-9);
}

TEST_F(SlowMotion, RecoversByRealTimeOverTheLengthUpToHalfSpeed) {
    manager.DoSlowotion(0.01f, 300.0f);
    frames(60);  // one real second
    // Sixty frames add 1/300 to 0.01. Counting scaled time instead would add about a hundredth of
    // that.
    EXPECT_NEAR(clock.time_scale(), 0.01 + 1.0 / 300.0, 1e-6);
    EXPECT_NEAR(clock.physics_step(), 0.0002, 1e-9);  // only the request sets the step

    manager.DoSlowotion(0.1f, 1.0f);
    frames(60);
    // Over a length of 1 the scale would reach 0.1 + 1 = 1.1, so the cap of 0.5 decides.
    EXPECT_NEAR(clock.time_scale(), 0.5, 1e-9);
    frames(60);
    EXPECT_NEAR(clock.time_scale(), 0.5, 1e-9);
}

TEST_F(SlowMotion, NormalSpeedIsBroughtDownToHalfByTheNextStep) {
    manager.DoSlowotion(1.0f, 1.0f);
    // The request itself is not capped; the limit acts in the per-frame step.
    EXPECT_DOUBLE_EQ(clock.time_scale(), 1.0);
    EXPECT_NEAR(clock.physics_step(), 0.02, 1e-9);
    frames(1);
    EXPECT_DOUBLE_EQ(clock.time_scale(), 0.5);
}

TEST_F(SlowMotion, RecoveryIsHeldBetweenItsLimits) {
    struct Case {
        float scale, length;
        double after_one_frame;
    };
    // A zero length recovers at once (no division); a negative one sinks to the floor.
    for (const Case& c :
         {Case{0.01f, 0.0f, 0.5}, Case{0.001f, -0.0001f, 0.000001}, Case{0.0f, 1e9f, 0.000001}}) {
        manager.DoSlowotion(c.scale, c.length);
        frames(1);
        // A frame over -0.0001 s changes the scale by about -167, and one over 1e9 s adds about
        // 1.7e-11 to 0; both end at the floor.
        EXPECT_NEAR(clock.time_scale(), c.after_one_frame, 1e-12)
            << c.scale << " over " << c.length;
    }
}

TEST_F(SlowMotion, AFrozenRequestKeepsThePhysicsStepUsable) {
    manager.set_enabled(false);
    manager.DoSlowotion(0.5f, 1.0f);
    manager.DoSlowotion(0.0f, 1.0f);
    EXPECT_DOUBLE_EQ(clock.time_scale(), 0.0);
    // This is the step of the earlier request, 0.02 * 0.5; a scale of 0 would make it 0.
    EXPECT_NEAR(clock.physics_step(), 0.01, 1e-9);
}

}  // namespace
}  // namespace game::testing
