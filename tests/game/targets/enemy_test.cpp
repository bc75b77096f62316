#include "targets_fixture.hpp"

#include <cmath>

namespace game::testing {
namespace {

using engine::Vec3;

class EnemySoldier : public TargetsFixture {
protected:
    /// A flat ground slab whose top is at y = 0.
    void make_ground() {
        engine::SceneObject& ground = object("Ground");
        ground.transform().set_position({0, -0.5f, 0});
        ground.add<engine::BoxCollider>().set_size({1000, 1, 1000});
    }

    /// A soldier standing on the ground at `at` (feet at y = 0) with a capsule mover and its
    /// run and idle clips.
    Enemy& make_enemy(Vec3 at = {0, 0, 0}, bool with_mover = true) {
        engine::SceneObject& o = object("Soldier");
        o.set_tag("Enemy");
        o.transform().set_position(at + Vec3{0, 1.0f, 0});
        if (with_mover) o.add<engine::CharacterMover>();
        anim = &o.add<engine::AnimationPlayer>();
        anim->add_clip({.name = "Run", .length = 1.0, .speed = 1.0f, .wrap = engine::WrapMode::loop});
        anim->add_clip({.name = "Idle", .length = 1.0, .speed = 1.0f, .wrap = engine::WrapMode::loop});
        return o.add<Enemy>();
    }

    Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

    engine::AnimationPlayer* anim = nullptr;
};

TEST_F(EnemySoldier, DecidesOnItsFirstFrameWithinTheDrawnRanges) {
    make_ground();
    Enemy& e = make_enemy();
    frames(1);
    EXPECT_GE(e.timethink, 100);
    EXPECT_LT(e.timethink, 500);
    EXPECT_TRUE(e.state == 0 || e.state == 1);
    for (float c : {e.targetPosition.x, e.targetPosition.z}) {
        EXPECT_EQ(c, std::floor(c)) << "whole numbers";
        EXPECT_GE(c, -200.0f);
        EXPECT_LT(c, 200.0f);
    }
    EXPECT_NEAR(e.targetPosition.y, e.transform().position().y, 0.05f) << "level with the enemy";
    EXPECT_EQ(e.Myself.get(), &e.object());
    EXPECT_EQ(e.characterController.get(), e.object().get<engine::CharacterMover>());
}

TEST_F(EnemySoldier, CountsFramesNotSecondsAndDecidesAgainAtZero) {
    make_ground();
    Enemy& e = make_enemy();
    frames(1);
    e.timethink = 1;
    e.targetPosition = {33, 0, 44};
    frames(1);
    EXPECT_EQ(e.timethink, 0);
    EXPECT_FLOAT_EQ(e.targetPosition.x, 33.0f) << "the plan holds one more frame";
    frames(1);
    EXPECT_GE(e.timethink, 100);

    // One count per frame, whatever the frame's game time.
    world().time().set_time_scale(0.25);
    const int drawn = e.timethink;
    int counted = 0;
    do {
        frames(1);
        ++counted;
    } while (e.timethink != 0 && counted < 1000);
    EXPECT_EQ(counted, drawn);
    frames(1);
    EXPECT_GE(e.timethink, 100) << "the next decision, drawn + 1 frames after the last";
}

TEST_F(EnemySoldier, RunsTowardItsTargetAndTurnsToFaceIt) {
    make_ground();
    Enemy& e = make_enemy();
    frames(1);
    e.state = 0;
    e.timethink = 1000;
    e.targetPosition = {0, 0, 100};
    e.transform().set_rotation(engine::euler(0, -90, 0));
    const Vec3 start = e.transform().position();
    frames(120);  // two seconds
    const Vec3 travelled = flat(e.transform().position() - start);
    EXPECT_NEAR(travelled.z, 6.0f, 0.6f) << "about Speed 3 m/s once turned";
    EXPECT_NEAR(travelled.x, 0.0f, 0.05f);
    EXPECT_LT(engine::angle_between(e.transform().forward(), engine::axis::forward), 1.0f);
    EXPECT_TRUE(anim->is_playing("Run"));
    EXPECT_TRUE(e.isGrounded);
}

TEST_F(EnemySoldier, AnIdleEnemyTurnsButDoesNotMove) {
    make_ground();
    Enemy& e = make_enemy();
    frames(1);
    e.state = 1;
    e.timethink = 1000;
    e.targetPosition = {100, 0, 0};
    const Vec3 start = e.transform().position();
    frames(60);
    EXPECT_LT(engine::length(flat(e.transform().position() - start)), 1e-3f);
    EXPECT_LT(engine::angle_between(e.transform().forward(), engine::axis::right), 1.0f);
    EXPECT_EQ(flat(e.moveDirection), (Vec3{0, 0, 0}));
    EXPECT_TRUE(anim->is_playing("Idle"));
}

TEST_F(EnemySoldier, AQuarterSecondFrameSteersStraightAtTheTarget) {
    make_ground();
    Enemy& e = make_enemy();
    frames(1);
    e.state = 0;
    e.timethink = 1000;
    e.targetPosition = {30, 0, 40};
    e.moveDirection = {-1, 0, 0};
    world().step(0.25);
    EXPECT_LT(engine::distance(flat(e.moveDirection), Vec3{0.6f, 0, 0.8f}), 1e-3f);
}

TEST_F(EnemySoldier, GroundChecks) {
    make_ground();
    // On a mover that stands on ground.
    Enemy& standing = make_enemy({0, 0, 0});
    frames(3);
    EXPECT_TRUE(standing.GroundChecking());

    // Without a collider it never stands, and falls ever faster.
    Enemy& ghost = make_enemy({50, 0, 0}, false);
    frames(1);
    const float before = ghost.fallvelocity;
    frames(1);
    EXPECT_FALSE(ghost.GroundChecking());
    EXPECT_NEAR(ghost.fallvelocity - before, -90.0f / 60.0f, 1e-3f);

    // A plain collider: the short ray below its centre decides.
    engine::SceneObject& crate = object("Crate");
    crate.add<engine::BoxCollider>().set_size({1, 0.2f, 1});
    auto& low = crate.add<Enemy>();
    low.characterController = {};
    crate.transform().set_position({-50, 0.1f, 0});
    physics().sync_transforms();
    EXPECT_TRUE(low.GroundChecking()) << "0.1 m above ground, probe 0.2 m";
    crate.transform().set_position({-50, 0.35f, 0});
    physics().sync_transforms();
    EXPECT_FALSE(low.GroundChecking());
    low.DistanceToGround = 0.3f;
    EXPECT_TRUE(low.GroundChecking());
}

TEST_F(EnemySoldier, FallsUnderItsGravityAndKeepsTheFallSpeedOnLanding) {
    make_ground();
    Enemy& e = make_enemy({0, 5, 0});
    e.GravityMult = 0.5f;
    frames(1);
    EXPECT_FALSE(e.isGrounded);
    ASSERT_TRUE(frames_until([&] { return e.isGrounded; }, 300));
    const float landed = e.fallvelocity;
    EXPECT_LT(landed, 0.0f);
    frames(10);
    EXPECT_FLOAT_EQ(e.fallvelocity, landed);
    EXPECT_NEAR(e.transform().position().y, 1.0f, 0.1f);
}

}  // namespace
}  // namespace game::testing
