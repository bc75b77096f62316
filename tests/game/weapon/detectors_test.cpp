// The bullet's detectors against real colliders: when they follow, end the follow, pay coins
// and slow the game.
#include "weapon_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace game::testing {
namespace {

// Detectors sit on a probe at the origin and look along +Z at zones and walls placed at chosen
// distances; physics_steps() then runs them, and the tests read stages, coins and time scale. The
// constructor raises follow::followChk, without which the detectors do nothing. Slow-motion
// requests go through the relay to the time manager, which sets the scale and the physics step.
// The follow flag, Gun::camDetachChk and bulletRayHit::Bullet_hitted are static, so detectors in
// one scene share them, and the last of these closes the award for the rest of a shot.
class DetectorTest : public WeaponFixture {
protected:
    DetectorTest() {
        engine::SceneObject& hud = object("HUD");
        ui = &hud.add<GamePlay_UI_Handler>();
        ui->hitText = &object("hitText", &hud);
        ui->ScoreText = &object("ScoreText", &hud);
        // Both texts start hidden, so a test can tell from their active state whether an award was
        // shown.
        ui->hitText->set_active(false);
        ui->ScoreText->set_active(false);
        engine::SceneObject& clock = object("TimeManager");
        manager = &clock.add<TimeManager>();
        manager->set_enabled(false);  // exact scales: no recovery of its own
        relay = &object("bulletDetector").add<bulletDetector>();
        relay->time = manager;
        follow::followChk = true;
    }

    /// A detector at the origin looking along +Z.
    template <class D>
    D& detector(std::string name = "Probe") {
        return object(std::move(name)).add<D>();
    }

    /// Steps frames until `steps` more physics steps have run.
    void physics_steps(int steps) {
        const engine::Time& t = world().time();
        // The end lies half a step before the last one, which keeps rounding from adding or losing
        // a step. With steps of 0.02 and a count of 3 the end is 0.05 ahead: the second step
        // reaches only 0.04, the third reaches 0.06 and stops the loop.
        const double end = t.physics_time() + t.physics_step() * (steps - 0.5);
        while (t.physics_time() < end) frames(1);
    }

    int32_t coins() { return Prefs::get_int(keys::Coins); }

    GamePlay_UI_Handler* ui = nullptr;
    TimeManager* manager = nullptr;
    bulletDetector* relay = nullptr;
};

TEST_F(DetectorTest, NothingRunsWhileTheShotIsNotFollowed) {
    follow::followChk = false;
    auto& main = detector<bulletRayHit>();
    // Both earlier stages are set by hand, so the detector would be ready to pay and slow the
    // game. Only the lowered follow keeps it idle.
    main.firstDetecte = main.runningDetect = true;
    detector<bulletRayHit1>("Probe1");
    detector<bulletRayHit2>("Probe2");
    zone("Head", {0, 0, 1.3f}, "Head", {2, 2, 1});
    physics_steps(3);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(scale(), 1.0);
    EXPECT_FALSE(bulletRayHit::Bullet_hitted);
}

TEST_F(DetectorTest, WallAheadEndsTheFollowOnTheFirstPhysicsStep) {
    auto& main = detector<bulletRayHit>();
    // The wall stands in front of the deer on the same line, so the look-ahead meets scenery first
    // and the zone behind it does not count.
    wall("Cliff", {0, 0, 100});
    zone("Deer", {0, 0, 300}, "Body");
    physics_steps(1);
    EXPECT_FALSE(follow::followChk);
    EXPECT_FALSE(main.firstDetecte);
    EXPECT_FALSE(Gun::camDetachChk) << "the far look-ahead does not unparent the camera";
}

TEST_F(DetectorTest, ZoneAheadStagesTheDetectionByRange) {
    auto& main = detector<bulletRayHit>();
    engine::SceneObject& deer = zone("Deer", {0, 0, 100}, "Body");
    physics_steps(1);
    EXPECT_TRUE(main.firstDetecte);
    EXPECT_FALSE(main.runningDetect);
    EXPECT_TRUE(follow::followChk);
    // Each move brings the deer inside the next, shorter range, and one physics step then sets one
    // more stage: first detection at 100, running detection at 20, slow motion at 6.
    deer.transform().set_position({0, 0, 20});
    physics_steps(1);
    EXPECT_TRUE(main.runningDetect);
    EXPECT_FALSE(main.hitTarget);
    deer.transform().set_position({0, 0, 6});
    physics_steps(1);
    EXPECT_TRUE(main.hitTarget);
    EXPECT_NEAR(scale(), 0.015, 1e-7);
    EXPECT_EQ(coins(), 0) << "coins only within a metre";
}

TEST_F(DetectorTest, ScenerySeenUpCloseEndsTheFollowAndUnparentsTheCamera) {
    auto& main = detector<bulletRayHit>();
    // Set by hand so that the near look-ahead runs. At the first stage the far look-ahead would
    // end the follow without unparenting the camera.
    main.firstDetecte = true;
    engine::SceneObject& rock = wall("Rock", {0, 0, 20}, {2, 2, 1});
    physics_steps(1);
    EXPECT_FALSE(follow::followChk) << "the near look-ahead meets the rock";
    EXPECT_TRUE(Gun::camDetachChk);

    // Within the slow-motion range the same holds for the last look-ahead.
    follow::followChk = true;
    Gun::camDetachChk = false;
    rock.transform().set_position({0, 0, 6});
    // The direct call below happens outside a physics step, so the rock's new place has to be
    // handed to the physics scene first, or the query could still see it at z 20.
    physics().sync_transforms();
    main.HittingDetect();
    EXPECT_FALSE(follow::followChk);
    EXPECT_TRUE(Gun::camDetachChk);
    EXPECT_FALSE(main.hitTarget);
}

// A case with 0 coins expects no award at all: Bullet_hitted stays false and both texts stay
// hidden.
struct CoinCase {
    const char* tag;
    int32_t coins;
};

class Coins : public DetectorTest, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(Coins, StruckZoneTagPaysOnce) {
    const CoinCase& c = GetParam();
    auto& main = detector<bulletRayHit>();
    main.firstDetecte = main.runningDetect = true;
    // Centred at 1.3 and 1 deep, the zone has its near face 0.8 away, inside the one metre within
    // which coins are paid.
    zone("Zone", {0, 0, 1.3f}, c.tag, {2, 2, 1});
    // More than one step, so that a detector paying on every step would be caught: "Head" would
    // then give more than 100.
    physics_steps(3);
    EXPECT_EQ(coins(), c.coins);
    EXPECT_EQ(bulletRayHit::Bullet_hitted, c.coins > 0);
    EXPECT_EQ(ui->hitText->active_self(), c.coins > 0);
    EXPECT_EQ(ui->ScoreText->active_self(), c.coins > 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, Coins,
                         ::testing::Values(CoinCase{"Head", 100}, CoinCase{"Brain", 200},
                                           CoinCase{"Heart", 150}, CoinCase{"Lungs", 150},
                                           CoinCase{"Body", 50}, CoinCase{"Enemy", 0},
                                           CoinCase{"Untagged", 0}),
                         [](const auto& p) { return std::string(p.param.tag); });

TEST_F(DetectorTest, SecondDetectorOfTheSameShotPaysNothingUntilTheShotEnds) {
    // Both detectors stand at the same place and see the same zone. Whichever pays first sets the
    // shared Bullet_hitted, and the other then finds the award closed.
    for (const char* name : {"Front", "Rear"}) {
        auto& d = detector<bulletRayHit>(name);
        d.firstDetecte = d.runningDetect = true;
    }
    zone("Head", {0, 0, 1.3f}, "Head", {2, 2, 1});
    physics_steps(4);
    EXPECT_EQ(coins(), 100);
    bulletRayHit::Bullet_hitted = false;  // what the rifle's end-of-shot reset does
    physics_steps(1);
    EXPECT_EQ(coins(), 200) << "the next shot pays again";
}

TEST_F(DetectorTest, UnrewardedLastColliderPaysNothingAndLeavesTheAwardOpen) {
    auto& main = detector<bulletRayHit>();
    main.firstDetecte = main.runningDetect = true;
    engine::SceneObject& soldier = zone("Soldier", {0, 0, 1.3f}, "Enemy", {2, 2, 1});
    physics_steps(2);
    EXPECT_EQ(coins(), 0);
    EXPECT_FALSE(bulletRayHit::Bullet_hitted);
    // Only the tag changes. The collider stays where it was, so the payment can come only from the
    // new tag.
    soldier.set_tag("Head");
    physics_steps(1);
    EXPECT_EQ(coins(), 100) << "a later step of the same shot may still pay";
}

/// Notes, in each physics step, the tag of the last collider the detector's line query lists.
class QueryOrder : public engine::Component {
public:
    // Keeps its last value when a query finds nothing, and stays empty until one finds something,
    // which the test rules out before it compares.
    std::string last_tag;
    void on_physics_step() override {
        // Uses the detector's own range and the pose of the object they share, so both queries
        // list the same colliders.
        auto along = world().service<engine::Physics>().raycast_all(
            transform().position(), transform().forward(), {.max_distance = bulletRayHit::kTagRange});
        if (!along.empty()) last_tag = along.back().collider->tag();
    }
};

TEST_F(DetectorTest, RewardTagIsTheLastEntryOfTheQueryWhichIsTheNearest) {
    engine::SceneObject& probe = object("Probe");
    auto& order = probe.add<QueryOrder>();  // runs just before the detector on the same line
    auto& main = probe.add<bulletRayHit>();
    main.firstDetecte = main.runningDetect = true;
    zone("Near", {0, 0, 1.3f}, "Enemy", {2, 2, 1});
    zone("Far", {0, 0, 50}, "Brain");
    physics_steps(1);
    ASSERT_FALSE(order.last_tag.empty());
    // Ties the payment to whatever the query lists last, while the check below pins that entry to
    // the nearer zone. Taking the far "Brain" instead would have paid 200.
    EXPECT_EQ(coins(), bulletRayHit::reward_of(order.last_tag))
        << "last listed: " << order.last_tag;
    EXPECT_EQ(order.last_tag, "Enemy") << "the far brain is not the zone about to be struck";
}

struct SlowCase {
    const char* id;
    int detector;  // 0: bulletRayHit (staged), 1: bulletRayHit1, 2: bulletRayHit2
    // How far ahead the zone begins; its centre is placed one unit further on.
    float distance;
    double scale;
};

class SlowMotion : public DetectorTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowMotion, ZoneInRangeSetsTheDetectorsScale) {
    const SlowCase& c = GetParam();
    if (c.detector == 0) {
        auto& d = detector<bulletRayHit>();
        // The staged detector asks for slow motion only after its two earlier stages. The other
        // two need no preparation.
        d.firstDetecte = d.runningDetect = true;
    } else if (c.detector == 1) {
        detector<bulletRayHit1>();
    } else {
        detector<bulletRayHit2>();
    }
    zone("Deer", {0, 0, c.distance + 1.0f}, "Body");
    physics_steps(1);
    EXPECT_NEAR(scale(), c.scale, 1e-7);
    // The physics step shrinks with the scale, so at 0.015 it becomes 0.015 * 0.02 = 0.0003. A
    // detector that set only the scale would fail here.
    EXPECT_NEAR(world().time().physics_step(), c.scale * 0.02, 1e-9)
        << "through the slow-motion controller";
    EXPECT_EQ(manager->slowDownLength, 400.0f);
}

INSTANTIATE_TEST_SUITE_P(Detectors, SlowMotion,
                         ::testing::Values(SlowCase{"MainWithinTen", 0, 8, 0.015},
                                           SlowCase{"SecondWithinForty", 1, 35, 0.01},
                                           SlowCase{"ThirdWithinTen", 2, 8, 0.05}),
                         [](const auto& p) { return std::string(p.param.id); });

TEST_F(DetectorTest, ThirdDetectorSlowsOnceAndTheSecondKeepsAsking) {
    auto& third = detector<bulletRayHit2>("Third");
    zone("Deer", {0, 0, 9}, "Body");
    physics_steps(1);
    EXPECT_TRUE(third.hitTarget);
    // Slow motion changed both the scale and the physics step, so both are put back by hand. The
    // deer stays in range, and a repeated request would lower the scale again.
    world().time().set_time_scale(1.0);
    world().time().set_physics_step(0.02);
    physics_steps(2);
    EXPECT_EQ(scale(), 1.0) << "its request is made once";

    // The third detector has already used up its single request, so the scale of 0.01 seen below
    // can come only from this one.
    auto& second = detector<bulletRayHit1>("Second");
    physics_steps(1);
    EXPECT_TRUE(second.runningDetect);
    world().time().set_time_scale(1.0);
    world().time().set_physics_step(0.02);
    physics_steps(1);
    EXPECT_NEAR(scale(), 0.01, 1e-7) << "it asks on every step while the zone is in range";
}

TEST_F(DetectorTest, OuterDetectorsEndTheFollowAtScenery) {
    for (int which : {1, 2}) {
        SCOPED_TRACE(which);
        follow::followChk = true;
        Gun::camDetachChk = false;
        // The two detector classes have no common type for the conditional operator, so one branch
        // is cast to the base and the other converts to it.
        engine::Component& d = which == 1
                                   ? static_cast<engine::Component&>(detector<bulletRayHit1>())
                                   : detector<bulletRayHit2>();
        engine::SceneObject& rock = wall("Rock", {0, 0, 8}, {2, 2, 1});
        physics_steps(1);
        EXPECT_FALSE(follow::followChk);
        EXPECT_FALSE(Gun::camDetachChk);
        // The detector and its rock are removed, with a frame to let them go, so the second round
        // meets only its own pair.
        world().destroy(d.object());
        world().destroy(rock);
        frames(1);
    }
}

TEST_F(DetectorTest, MainDetectorStartingClearsAPendingUnparent) {
    Gun::camDetachChk = true;
    detector<bulletRayHit>();
    frames(1);
    EXPECT_FALSE(Gun::camDetachChk);
}

TEST_F(DetectorTest, RelayPassesRequestsAndCopiesItsFollowFlag) {
    relay->slowMotionNow(0.2f, 50.0f);
    EXPECT_NEAR(scale(), 0.2, 1e-7);
    EXPECT_EQ(manager->slowDownLength, 50.0f);
    relay->TimeReset();
    EXPECT_EQ(scale(), 1.0);
    // The reset also replaces the length of 50 given above, so no part of the earlier request
    // remains.
    EXPECT_EQ(manager->slowDownLength, 0.1f);
    // The constructor raised the shared flag, so finding it lowered after the call proves that it
    // was copied from this one.
    relay->folowChkSecond = false;
    relay->chkFunction();
    EXPECT_FALSE(follow::followChk);
    frames(1);
    EXPECT_EQ(bulletDetector::instance.get(), relay);
}

}  // namespace
}  // namespace game::testing
