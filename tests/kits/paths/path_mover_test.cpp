/*
 * Checks a walker that follows a list of waypoints at constant speed in game time. The fixture
 * lays out a square whose last waypoint is the walker's starting point, so distance walked
 * translates directly into an expected position. Tests set up the mover before the first step,
 * advance whole frames and compare positions. They also cover stopping, resuming, lost waypoints
 * and turning.
 */
#include "engine/data/data.hpp"
#include "kits/paths/paths.hpp"

#include <gtest/gtest.h>

namespace paths::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60;

void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class PathMoverTest : public ::testing::Test {
protected:
    PathMoverTest() {
        register_types();
        // A square of 4 m sides: 16 m round.
        for (Vec3 p : {Vec3{4, 0, 0}, Vec3{4, 0, 4}, Vec3{0, 0, 4}, Vec3{0, 0, 0}}) {
            SceneObject& w = world.create_object("Waypoint");
            w.transform().set_position(p);
            waypoints.emplace_back(w);
        }
    }
    // The settings are written after the component is added but before a frame runs, so the walk
    // starts with them.
    PathMover& mover(bool loop, float speed = 2.0f) {
        auto& m = walker.add<PathMover>();
        m.Waypoints = waypoints;
        m.Loop = loop;
        m.Speed = speed;
        return m;
    }
    // Adding 0.5 rounds to the nearest whole frame, so a quotient just under 60 still gives 60
    // steps.
    void seconds(double s) {
        for (int i = 0, n = int(s / kFrame + 0.5); i < n; ++i) world.step(kFrame);
    }
    Vec3 position() const { return walker.transform().position(); }

    // The world must be declared before walker, whose initialiser uses it.
    engine::World world;
    SceneObject& walker = world.create_object("Civilian");
    std::vector<engine::Handle<SceneObject>> waypoints;
};

TEST_F(PathMoverTest, WalksTheWaypointsAtItsSpeedAndLoops) {
    PathMover& m = mover(true);
    seconds(1.0);
    expect_near(position(), {2, 0, 0});
    seconds(2.0);  // 6 m: round the first corner
    expect_near(position(), {4, 0, 2});
    seconds(5.0);  // 16 m in all: back at the start, heading for the first waypoint again
    expect_near(position(), {0, 0, 0});
    // One metre into the second lap, the index has wrapped from 3 back to 0.
    seconds(0.5);
    expect_near(position(), {1, 0, 0});
    EXPECT_EQ(m.CurrentWaypoint, 0);
    EXPECT_TRUE(m.moving());
}

TEST_F(PathMoverTest, WalksInGameTime) {
    mover(true);
    world.time().set_time_scale(0.25);
    // Two real seconds at a quarter speed are 0.5 s of game time, and 2 m/s then gives 1 m.
    seconds(2.0);
    expect_near(position(), {1, 0, 0});
}

TEST_F(PathMoverTest, WithoutLoopingItEndsAtTheLastWaypoint) {
    PathMover& m = mover(false, 8.0f);
    // The 16 m round takes 2 s at 8 m/s, so the last second shows that it stays at the end.
    seconds(3.0);
    expect_near(position(), {0, 0, 0});
    EXPECT_TRUE(m.finished());
    EXPECT_FALSE(m.moving());
    m.Resume();  // a finished walk starts over
    seconds(0.25);
    expect_near(position(), {2, 0, 0});
}

TEST_F(PathMoverTest, StopHaltsItWhereItIsUntilResumed) {
    PathMover& m = mover(true);
    seconds(1.0);
    // The game stops a shot civilian through the scene-bound operation or directly.
    EXPECT_TRUE(engine::call_operation(m, "Stop"));
    seconds(2.0);
    expect_near(position(), {2, 0, 0});
    EXPECT_FALSE(m.moving());
    // An interrupted walk goes on from where it stood, unlike a finished one: 2 m more lead from
    // (2, 0, 0) to the first corner.
    m.Resume();
    seconds(1.0);
    expect_near(position(), {4, 0, 0});
}

TEST_F(PathMoverTest, SkipsWaypointsThatAreGone) {
    world.destroy(*waypoints[0]);
    world.step(kFrame);
    PathMover& m = mover(true);
    seconds(1.0);
    // Straight for the second waypoint (4, 0, 4): 2 m along the diagonal.
    expect_near(position(), engine::normalized(Vec3{4, 0, 4}) * 2.0f);
    // The index still counts the lost waypoint, so the second one keeps its number 1.
    EXPECT_EQ(m.CurrentWaypoint, 1);
}

TEST_F(PathMoverTest, AllWaypointsOnOneSpotDoNotHangTheFrame) {
    // Legs of zero length use up no travel, so a looping walk could circle for ever within one
    // frame. The test passes only if each step returns.
    for (auto& w : waypoints) w->transform().set_position({0, 0, 0});
    mover(true);
    seconds(0.5);
    expect_near(position(), {0, 0, 0});
}

TEST_F(PathMoverTest, TurnsTowardTheWayItWalks) {
    mover(true);
    seconds(0.5);
    expect_near(walker.transform().forward(), {1, 0, 0});
    // After 3 s it has walked 6 m, 2 m beyond the corner, which leaves a second for the turn.
    seconds(2.5);  // past the first corner, walking along +z
    expect_near(walker.transform().forward(), {0, 0, 1});
}

TEST_F(PathMoverTest, WaitsForResumeWhenNotPlayingOnStart) {
    auto& m = walker.add<PathMover>();
    // Set before the first frame, since the component would otherwise start walking then. Speed
    // keeps its default, which the last check needs to be 2 m/s.
    m.PlayOnStart = false;
    m.Waypoints = waypoints;
    seconds(1.0);
    expect_near(position(), {0, 0, 0});
    m.Resume();
    seconds(1.0);
    expect_near(position(), {2, 0, 0});
}

}  // namespace
}  // namespace paths::testing
