/*
 * Steps a world in quarter seconds to check when particle systems and trails start, stop and run
 * dry. Playing and being alive are separate states: a system that has stopped emitting stays alive
 * until its last particles expire. The times are sums of exact binary fractions, so a test can
 * place its checks one frame either side of a change.
 */
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Frames of a quarter second keep game-time sums exact.
constexpr double kQuarter = 0.25;

class ParticleTest : public ::testing::Test {
protected:
    ParticleTest() {
        // Leaves room for whole quarter-second frames, which a cap below 0.25 would shorten.
        world.time().set_max_frame_time(1.0);
        flash = &world.create_object("fireGlow").add<ParticleSystem>();
        flash->clear();  // it played on being added
        flash->duration = 1.0;
        // With these values an effect emits for four steps and its last particles need two more.
        flash->particle_lifetime = 0.5;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kQuarter);
    }
    World world;
    ParticleSystem* flash = nullptr;
};

TEST_F(ParticleTest, PlaysForItsDurationThenItsParticlesFadeOut) {
    // Time passes before play() to show that the cleared system does not start by itself.
    steps(1);
    EXPECT_FALSE(flash->is_playing());
    flash->play();
    steps(3);
    EXPECT_TRUE(flash->is_playing());
    steps(1);
    EXPECT_FALSE(flash->is_playing());
    EXPECT_TRUE(flash->is_alive());
    steps(2);
    EXPECT_FALSE(flash->is_alive());
}

TEST_F(ParticleTest, LoopingKeepsPlayingUntilStopped) {
    flash->loop = true;
    flash->play();
    steps(9);
    EXPECT_TRUE(flash->is_playing());
    // Nine steps make 2.25 s; two full loops of 1 s are taken off, leaving 0.25.
    EXPECT_NEAR(flash->elapsed(), 0.25, 1e-9);
    flash->stop();
    EXPECT_FALSE(flash->is_playing());
    EXPECT_TRUE(flash->is_alive());
}

TEST_F(ParticleTest, SlowMotionStretchesTheEffect) {
    world.time().set_time_scale(0.5);
    flash->play();
    // At half speed a step adds 0.125 s: seven reach 0.875, the eighth reaches the duration of 1.
    steps(7);
    EXPECT_TRUE(flash->is_playing());
    steps(1);
    EXPECT_FALSE(flash->is_playing());
}

TEST_F(ParticleTest, PlayReachesChildSystemsAndDisablingStops) {
    auto& spark = world.create_object("Spark", &flash->object()).add<ParticleSystem>();
    spark.play_on_enable = false;
    flash->play();
    EXPECT_TRUE(spark.is_playing());
    flash->play(false);
    spark.set_enabled(false);
    // Disabling drops the live particles at once, whereas stop() lets them fade.
    EXPECT_FALSE(spark.is_alive());
    flash->object().set_active(false);
    EXPECT_FALSE(flash->is_playing());
}

TEST_F(ParticleTest, PlayOnEnableStartsWhenTheObjectComesOn) {
    SceneObject& hit = world.create_object("ParticleHit");
    // Must come before the component is added, since adding one to an active object plays it.
    hit.set_active(false);
    auto& blood = hit.add<ParticleSystem>();
    EXPECT_FALSE(blood.is_playing());
    hit.set_active(true);
    EXPECT_TRUE(blood.is_playing());
}

TEST(TrailTest, LaysPointsAsItMovesAndForgetsThemAfterItsLifetime) {
    World world;
    world.time().set_max_frame_time(1.0);
    SceneObject& bullet = world.create_object("Bullet");
    auto& trail = bullet.add<TrailRenderer>();
    trail.lifetime = 0.5f;
    for (int i = 0; i < 4; ++i) {
        bullet.transform().set_position({0, 0, float(i)});
        world.step(kQuarter);
    }
    // Laid at game times 0.25 .. 1.0; at 1.0 the first is older than half a second.
    ASSERT_EQ(trail.points().size(), 3u);
    EXPECT_FLOAT_EQ(trail.points().front().position.z, 1.0f);

    world.step(kQuarter);  // not moved: no new point
    // At 1.25 the point laid at 0.5 has expired, while the one from 0.75 is exactly 0.5 s old and
    // stays.
    EXPECT_EQ(trail.points().size(), 2u);
    trail.emitting = false;
    bullet.transform().set_position({0, 0, 10});
    world.step(kQuarter);
    // The last point, laid at 1.0, is just 0.5 s old after the first of these steps; the second
    // takes it past its lifetime. The move to z 10 lays nothing because emitting is off.
    world.step(kQuarter);
    EXPECT_TRUE(trail.points().empty());
}

}  // namespace
}  // namespace engine
