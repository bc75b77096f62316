/*
 * Runs navigation agents inside a World and checks where they go, how fast and what they report.
 * The usual order is build() for the mesh, agent_at() for an object with an agent,
 * set_destination(), then frames() or walk(), which move everything through world.step(). The
 * fixture has one World and a reference to its navigation system, and no mesh exists until a test
 * calls build(). Some tests change that order on purpose, giving a destination before there is a
 * mesh or rebuilding the mesh under a walking agent.
 */
#include "engine/nav/nav.hpp"
#include "nav_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class NavAgentTest : public ::testing::Test {
protected:
    // The ASSERT leaves only this helper, which must return void for it: after a failed build the
    // calling test is marked failed but its body carries on.
    void build(const Triangles& triangles) { ASSERT_TRUE(nav.build(triangles)); }

    // The object is placed before the agent is added, so the component starts out at p.
    NavAgent& agent_at(Vec3 p, std::string name = "walker") {
        auto& o = world.create_object(std::move(name));
        o.transform().set_position(p);
        return o.add<NavAgent>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    /// Steps until the agent arrives or `limit` frames pass; the frames taken.
    int walk(const NavAgent& agent, int limit = 1200) {
        // Arrival is tested before each step, so an agent already there takes 0 frames. Running
        // out of frames is not a failure here, so callers check has_arrived() themselves. The
        // default limit is 20 seconds.
        for (int i = 0; i < limit; ++i) {
            if (agent.has_arrived()) return i;
            world.step(kFrame);
        }
        return limit;
    }
    // Height is left out because the mesh surface may lie slightly off the ground the goals are
    // given on.
    static float flat_distance(Vec3 a, Vec3 b) { return length(Vec3{a.x - b.x, 0, a.z - b.z}); }

    // world must stay declared before nav: members are initialised in declaration order, and nav
    // is obtained from world.
    World world;
    NavigationSystem& nav = world.add_subsystem<NavigationSystem>();
};

class StoppingDistanceTest : public NavAgentTest, public ::testing::WithParamInterface<float> {};

TEST_P(StoppingDistanceTest, AgentReachesItsDestinationAndStopsWithinItsStoppingDistance) {
    build(ground(-10, -10, 10, 10));
    NavAgent& agent = agent_at({-8, 0, -8});
    agent.set_stopping_distance(GetParam());
    const Vec3 goal{8, 0, 8};
    ASSERT_TRUE(agent.set_destination(goal));
    EXPECT_TRUE(agent.has_path());
    EXPECT_TRUE(agent.path_complete());

    walk(agent);
    ASSERT_TRUE(agent.has_arrived());
    const Vec3 at = agent.transform().position();
    const float left = flat_distance(at, goal);
    // The two limits form a narrow band: for a stopping distance of 1.5 the agent must rest
    // between 1.25 and 1.52 m from the goal.
    EXPECT_LE(left, GetParam() + 0.02f);
    EXPECT_GE(left, GetParam() - 0.25f);  // it braked for the stop, it did not stop early
    EXPECT_LE(agent.remaining_distance(), GetParam() + 0.02f);
    EXPECT_NEAR(length(agent.velocity()), 0.0f, 1e-6f);

    frames(60);  // and it stays there
    // Exact equality is meant: an arrived agent must not creep or jitter, even by a rounding
    // error.
    EXPECT_EQ(agent.transform().position(), at);
}

INSTANTIATE_TEST_SUITE_P(Distances, StoppingDistanceTest, ::testing::Values(0.0f, 1.5f, 3.0f));

// Whoever checks "within the stopping distance" (a guard dog deciding whether it can bite) must
// find an arrived agent inside it, also when measuring from the ground a little below the mesh.
TEST_F(NavAgentTest, AnArrivedAgentStandsInsideItsStoppingDistance) {
    build(ground(-10, -10, 10, 10));
    const float lanes[] = {-5.0f, 0.0f, 5.0f};
    const float stopping[] = {0.5f, 2.0f, 3.5f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(stopping[i]);
        // Each pass adds an agent to the same world while the earlier ones remain where they
        // stopped; lanes 5 m apart keep them out of each other's way.
        NavAgent& agent = agent_at({-8, 0, lanes[i]}, "walker" + std::to_string(i));
        agent.set_stopping_distance(stopping[i]);
        const Vec3 goal{8, 0, lanes[i]};
        agent.set_destination(goal);
        walk(agent);
        ASSERT_TRUE(agent.has_arrived());
        // There is no tolerance here. The next check is stricter still, as it uses the full 3D
        // distance to a goal at y = 0, so height above the ground counts against the agent too.
        EXPECT_LE(agent.remaining_distance(), stopping[i]);
        const Vec3 at = agent.transform().position();
        EXPECT_LE(distance(at, goal), stopping[i]) << "measured from the ground below the mesh";
        EXPECT_GE(flat_distance(at, agent.path_end()), stopping[i] - 0.25f) << "not far inside";
    }
}

TEST_F(NavAgentTest, AgentWalksAroundAWallAndNeverThroughIt) {
    build(ground(-10, -10, 10, 10) + box({-6, 0, -0.5f}, {6, 2, 0.5f}));
    NavAgent& agent = agent_at({0, 0, -5});
    ASSERT_TRUE(agent.set_destination({0, 0, 5}));
    for (int i = 0; i < 1200 && !agent.has_arrived(); ++i) {
        world.step(kFrame);
        const Vec3 p = agent.transform().position();
        // The wall reaches 6 m in x and 0.5 m in z from the origin. The limits add 0.4 m to both,
        // so the agent's centre must also keep clear of the faces, and it is checked on every
        // frame because the end position alone would not show a shortcut.
        ASSERT_FALSE(std::abs(p.x) < 6.4f && std::abs(p.z) < 0.9f) << "inside the wall at frame " << i;
    }
    EXPECT_TRUE(agent.has_arrived());
    EXPECT_LT(flat_distance(agent.transform().position(), {0, 0, 5}), 0.05f);
}

TEST_F(NavAgentTest, UnreachableDestinationTakesTheNearestReachablePoint) {
    build(ground(-10, -5, -1, 5) + ground(1, -5, 10, 5));
    NavAgent& agent = agent_at({-8, 0, 0});
    // True means that a path was found, not that it gets there; path_complete() tells the two
    // apart. The islands are separated by a gap from x = -1 to x = 1.
    EXPECT_TRUE(agent.set_destination({8, 0, 0}));  // on the other island
    EXPECT_FALSE(agent.path_complete());
    // The near island ends at x = -1 and the walkable area stops about half a metre short of that,
    // hence -1.5.
    EXPECT_NEAR(agent.path_end().x, -1.5f, 0.3f);
    walk(agent);
    EXPECT_TRUE(agent.has_arrived());
    EXPECT_NEAR(agent.transform().position().x, -1.5f, 0.3f);
    EXPECT_NEAR(agent.transform().position().z, 0.0f, 0.3f);
    EXPECT_EQ(agent.destination(), Vec3(8, 0, 0));  // the order is kept as given
}

TEST_F(NavAgentTest, DestinationOffTheMeshGoesToTheNearestPointOnIt) {
    build(ground(-10, -10, 10, 10));
    NavAgent& agent = agent_at({0, 0, 0});
    ASSERT_TRUE(agent.set_destination({0, 6, 30}));  // up on a tower beyond the edge
    walk(agent);
    // The ground ends at z = 10, so the nearest walkable point is near 9.5, with x unchanged.
    EXPECT_NEAR(agent.transform().position().z, 9.5f, 0.3f);
    EXPECT_NEAR(agent.transform().position().x, 0.0f, 0.05f);
}

TEST_F(NavAgentTest, StopHaltsTheAgentAndResumeCarriesOn) {
    build(ground(-10, -10, 10, 10));
    NavAgent& agent = agent_at({-8, 0, 0});
    agent.set_destination({8, 0, 0});
    // Half a second of walking first, so that stop() has a moving agent to halt.
    frames(30);
    agent.stop();
    EXPECT_TRUE(agent.is_stopped());
    // Taken right after stop() and before any further frame, so the exact comparison below rules
    // out even a short braking slide.
    const Vec3 at = agent.transform().position();
    frames(60);
    EXPECT_EQ(agent.transform().position(), at);
    EXPECT_EQ(agent.velocity(), Vec3(0, 0, 0));
    EXPECT_TRUE(agent.has_path());  // it keeps its orders

    agent.resume();
    walk(agent);
    EXPECT_TRUE(agent.has_arrived());
    EXPECT_LT(flat_distance(agent.transform().position(), {8, 0, 0}), 0.05f);
}

TEST_F(NavAgentTest, AgentKeepsToTheSurfaceHeight) {
    build(ramp(-10, 10, -3, 3, 0, 5));  // 1 in 4, about 14 degrees
    NavAgent& agent = agent_at({-8, 0.5f, 0});
    agent.set_destination({8, 4.5f, 0});
    for (int i = 0; i < 600 && !agent.has_arrived(); ++i) {
        world.step(kFrame);
        const Vec3 p = agent.transform().position();
        // The ramp climbs 5 m over 20 m, so the surface is at (x + 10) / 4: 0.5 at the start x =
        // -8 and 4.5 at the goal x = 8.
        ASSERT_NEAR(p.y, (p.x + 10.0f) * 0.25f, 0.2f) << "at frame " << i;
    }
    EXPECT_TRUE(agent.has_arrived());
}

TEST_F(NavAgentTest, BaseOffsetLiftsTheTransformAboveTheSurface) {
    build(ground(-10, -10, 10, 10));
    NavAgent& agent = agent_at({0, 0, 0});
    agent.set_base_offset(1.0f);
    agent.set_destination({3, 0, 0});
    walk(agent);
    EXPECT_NEAR(agent.transform().position().y, 1.0f, 0.15f);
}

TEST_F(NavAgentTest, SpeedAndAccelerationSetTheGait) {
    build(ground(-20, -5, 20, 5));
    NavAgent& agent = agent_at({-15, 0, 0});
    agent.set_speed(2.0f);
    agent.set_acceleration(4.0f);
    agent.set_destination({15, 0, 0});
    frames(30);  // half a second: still speeding up at 4 m/s^2
    // 0.5 s at 4 m/s^2 just reaches the 2 m/s limit, so the 60 frames that follow should cover 2
    // m. The goal is 30 m away, far enough that braking does not disturb the measurement.
    EXPECT_NEAR(length(agent.velocity()), 2.0f, 0.1f);
    const float x0 = agent.transform().position().x;
    frames(60);  // a second at full speed
    EXPECT_NEAR(agent.transform().position().x - x0, 2.0f, 0.05f);
    EXPECT_NEAR(length(agent.velocity()), 2.0f, 1e-3f);
}

TEST_F(NavAgentTest, AgentMovesInGameTime) {
    build(ground(-20, -5, 20, 5));
    NavAgent& agent = agent_at({-15, 0, 0});
    agent.set_acceleration(1e6f);  // at full speed at once
    agent.set_destination({15, 0, 0});
    world.time().set_time_scale(0.01);
    frames(60);  // one real second, a hundredth of a game second
    // 60 frames of 1/60 s scaled by 0.01 are 0.01 s of game time; at the agent's default 3.5 m/s
    // that is 0.035 m.
    EXPECT_NEAR(agent.transform().position().x, -15.0f + 3.5f * 0.01f, 2e-3f);
}

TEST_F(NavAgentTest, AgentTurnsTowardItsHeadingAtItsAngularSpeed) {
    build(ground(-10, -10, 10, 10));
    NavAgent& agent = agent_at({0, 0, 0});
    agent.transform().set_euler_angles({0, 180, 0});  // facing -Z
    agent.set_angular_speed(90.0f);
    agent.set_destination({8, 0, 0});                 // heading +X: a 90 degree turn
    frames(30);
    const float turned = angle_between(agent.transform().forward(), Vec3{0, 0, -1});
    // 30 frames at 90 degrees per second give 45 degrees. The next 60 frames would allow 90 more,
    // so the turn finishes and the agent must then hold its heading instead of swinging past it.
    EXPECT_NEAR(turned, 45.0f, 3.0f);
    frames(60);
    EXPECT_NEAR(angle_between(agent.transform().forward(), Vec3{1, 0, 0}), 0.0f, 1.0f);
}

TEST_F(NavAgentTest, DisabledAgentStandsAndCarriesOnWhenEnabled) {
    build(ground(-10, -10, 10, 10));
    NavAgent& agent = agent_at({-8, 0, 0});
    agent.set_enabled(false);
    // The false says only that no path exists yet. The destination is remembered, and enabling the
    // agent below sets it walking without a second call.
    EXPECT_FALSE(agent.set_destination({8, 0, 0}));  // kept for later
    frames(60);
    EXPECT_EQ(agent.transform().position(), Vec3(-8, 0, 0));

    agent.set_enabled(true);
    walk(agent);
    EXPECT_TRUE(agent.has_arrived());
    EXPECT_LT(flat_distance(agent.transform().position(), {8, 0, 0}), 0.05f);
}

TEST_F(NavAgentTest, AgentMovedByHandCarriesOnFromWhereItWasPut) {
    build(ground(-10, -10, 10, 10));
    NavAgent& agent = agent_at({-8, 0, 0});
    agent.set_destination({8, 0, 0});
    frames(20);
    agent.transform().set_position({0, 0, 8});
    frames(1);
    // An agent that trusted its own stored position would jump back to the old route near z = 0.
    // One frame of walking is only about 0.06 m, well within the 0.2 allowed.
    EXPECT_LT(flat_distance(agent.transform().position(), {0, 0, 8}), 0.2f);
    walk(agent);
    EXPECT_TRUE(agent.has_arrived());
    EXPECT_LT(flat_distance(agent.transform().position(), {8, 0, 0}), 0.05f);
}

TEST_F(NavAgentTest, RebuiltMeshPutsAgentsOnTheNewSurface) {
    build(ground(-10, -10, 10, 10));
    NavAgent& agent = agent_at({-8, 0, 0});
    agent.set_destination({8, 0, 0});
    frames(10);
    // The path was made on the old mesh, so the agent has to find its place on the new one and
    // carry on to the same goal without being told again.
    build(ground(-10, -10, 10, 10, 1.0f));  // the ground rose by a metre
    frames(1);
    EXPECT_NEAR(agent.transform().position().y, 1.0f, 0.15f);
    walk(agent);
    EXPECT_TRUE(agent.has_arrived());
}

TEST_F(NavAgentTest, ChaserResendingAMovingDestinationFollowsIt) {
    build(ground(-10, -10, 10, 10));
    NavAgent& dog = agent_at({-8, 0, -8});
    dog.set_stopping_distance(2.0f);
    Vec3 player{0, 0, 0};
    for (int i = 0; i < 600; ++i) {
        // The phase grows by 0.3 rad per second, so the player never exceeds 6 * 0.3 = 1.8 m/s,
        // and a dog at the default speed can catch up.
        player.x = 6.0f * std::sin(static_cast<float>(i) * 0.005f);
        // Sent on every frame, so a new destination must not set the agent back to rest or it
        // would never get going.
        dog.set_destination(player);
        world.step(kFrame);
    }
    EXPECT_LT(flat_distance(dog.transform().position(), player), 2.5f);
}

TEST_F(NavAgentTest, WithoutAMeshAnAgentHasNoPathAndStands) {
    NavAgent& agent = agent_at({0, 0, 0});
    // As with a disabled agent, false goes with an order that is kept: the walk at the end
    // succeeds without another set_destination().
    EXPECT_FALSE(agent.set_destination({5, 0, 0}));
    frames(10);
    EXPECT_FALSE(agent.has_path());
    EXPECT_FALSE(agent.is_on_nav_mesh());
    EXPECT_EQ(agent.transform().position(), Vec3(0, 0, 0));
    // Once a mesh exists the standing order is carried out.
    build(ground(-10, -10, 10, 10));
    walk(agent);
    EXPECT_TRUE(agent.has_arrived());
}

TEST_F(NavAgentTest, AgentFarFromTheMeshSaysSoOnce) {
    build(ground(-10, -10, 10, 10));
    // The capture is opened before the agent is created, so a message from any later step is
    // counted.
    log::Capture capture;
    NavAgent& agent = agent_at({0, 50, 0});
    agent.set_destination({5, 0, 0});
    frames(5);
    EXPECT_FALSE(agent.is_on_nav_mesh());
    // Exactly one message over the order and five frames: an agent that stays off the mesh must
    // not fill the log.
    EXPECT_EQ(capture.count("not near the navigation mesh"), 1);
}

TEST_F(NavAgentTest, DestinationThatIsNotANumberIsRefused) {
    build(ground(-10, -10, 10, 10));
    log::Capture capture;
    NavAgent& agent = agent_at({0, 0, 0});
    // Dividing zero by zero gives a NaN, which compares false with everything and could slip
    // through a plain range check.
    EXPECT_FALSE(agent.set_destination({0.0f / 0.0f, 0, 0}));
    EXPECT_TRUE(capture.contains("not a number"));
    EXPECT_FALSE(agent.has_path());
}

TEST_F(NavAgentTest, ResetPathStandsTheAgentStill) {
    build(ground(-10, -10, 10, 10));
    NavAgent& agent = agent_at({-8, 0, 0});
    agent.set_destination({8, 0, 0});
    frames(20);
    // Unlike stop(), this drops the path itself, so there is nothing to resume; the agent halts at
    // once, without sliding on.
    agent.reset_path();
    const Vec3 at = agent.transform().position();
    frames(20);
    EXPECT_FALSE(agent.has_path());
    EXPECT_EQ(agent.transform().position(), at);
}

/// The same scene run twice gives the same poses, bit for bit.
TEST(NavDeterminism, TwoRunsOfTheSameSceneMatch) {
    const auto run = [] {
        // Everything, the World included, is made inside the lambda, so nothing carries over from
        // the first run to the second.
        World world;
        auto& nav = world.add_subsystem<NavigationSystem>();
        nav.build(ground(-10, -10, 10, 10) + box({-4, 0, -1}, {4, 2, 1}));
        std::vector<NavAgent*> agents;
        for (int i = 0; i < 8; ++i) {
            auto& o = world.create_object("a");
            // Starts and goals are mirrored: agent 1 goes from x = -6 to x = 6 while agent 6 goes
            // from 4 to -4. Their routes cross around the box, so any dependence on update order
            // has a chance to show.
            o.transform().set_position({-8.0f + 2.0f * static_cast<float>(i), 0, -8});
            agents.push_back(&o.add<NavAgent>());
            agents.back()->set_destination({8.0f - 2.0f * static_cast<float>(i), 0, 8});
        }
        for (int f = 0; f < 300; ++f) world.step(kFrame);
        std::vector<Vec3> poses;
        // Poses are collected in creation order, which lets the two vectors be compared element by
        // element.
        for (NavAgent* a : agents) poses.push_back(a->transform().position());
        return poses;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace engine::testing
