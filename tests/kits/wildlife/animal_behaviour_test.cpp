/*
 * Checks an animal's health and its choice between roaming, fleeing, chasing, attacking and being
 * dead. Animals move over a flat navigation mesh and look for an object tagged Player, while
 * damage travels in both directions as an operation called by name. A test creates an animal, sets
 * its distances and intervals before the first frame, places a player and steps the world. State,
 * position, animator parameters and the damage the player recorded then show what the animal did.
 */
#include "engine/anim/anim.hpp"
#include "engine/data/data.hpp"
#include "engine/nav/nav.hpp"
#include "kits/wildlife/wildlife.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace wildlife::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60;

/// The player's health, as far as an animal can tell: it takes "ApplyDamage" by name.
class PlayerHealth : public engine::Component {
public:
    static void declare(engine::Declaration<PlayerHealth>& type) {
        type.op("ApplyDamage", &PlayerHealth::ApplyDamage);
    }
    // One entry for each blow, in order, so both the number and the strength of the attacks can be
    // checked.
    std::vector<float> hits;
    void ApplyDamage(float damage) { hits.push_back(damage); }
};

// Height is left out, so a vertical offset between an agent and the mesh does not count as
// movement.
float flat_distance(Vec3 a, Vec3 b) { return engine::length(Vec3{a.x - b.x, 0, a.z - b.z}); }

class AnimalTest : public ::testing::Test {
protected:
    AnimalTest() {
        register_types();
        engine::register_type<PlayerHealth>("PlayerHealth");
        // A flat 80 m field around the origin, facing up.
        const Vec3 a{-40, 0, -40}, b{-40, 0, 40}, c{40, 0, 40}, d{40, 0, -40};
        // Two triangles share the diagonal from a to c. Their corner order makes both normals
        // point to +y: for the first, (0, 0, 80) x (80, 0, 80) gives (0, 6400, 0).
        EXPECT_TRUE(nav.build({a, b, c, a, c, d}));
    }

    // The agent and the animator are added before the behaviour that works with them. Pass body to
    // get the object itself, for example to attach a leg or read the animator.
    AnimalBehaviour& animal(Vec3 at, SceneObject** body = nullptr) {
        SceneObject& o = world.create_object("Deer");
        o.transform().set_position(at);
        o.add<engine::NavAgent>();
        o.add<engine::Animator>();
        if (body) *body = &o;
        return o.add<AnimalBehaviour>();
    }
    // player refers to the object made last. A test with two players must keep the first one
    // itself.
    PlayerHealth& player_at(Vec3 at) {
        SceneObject& p = world.create_object("Player");
        p.set_tag("Player");
        p.transform().set_position(at);
        player = &p;
        return p.add<PlayerHealth>();
    }
    void seconds(double s) {
        for (int i = 0, n = int(s / kFrame + 0.5); i < n; ++i) world.step(kFrame);
    }

    engine::World world;
    engine::NavigationSystem& nav = world.add_subsystem<engine::NavigationSystem>();
    SceneObject* player = nullptr;
};

TEST_F(AnimalTest, DamageDeliveredByNameLowersItsHealthUntilItDiesOnce) {
    SceneObject* deer = nullptr;
    AnimalBehaviour& a = animal({0, 0, 0}, &deer);
    EXPECT_FLOAT_EQ(a.starting_health(), 100.0f);
    EXPECT_FLOAT_EQ(a.current_health(), 100.0f);
    // A bullet strikes a leg collider; the damage travels up to the animal's root.
    SceneObject& leg = world.create_object("Leg", deer);
    // The result 1 is the number of receivers: the leg has none, so the call climbs to the deer.
    EXPECT_EQ(engine::send_operation_upwards(leg, "ApplyDamage", engine::Value{30.0f}), 1);
    EXPECT_FLOAT_EQ(a.current_health(), 70.0f);
    EXPECT_FALSE(a.is_dead());

    // 70 more brings health to exactly 0, the boundary case. The state and the animator flag
    // change at once, with no frame in between.
    engine::send_operation_upwards(leg, "ApplyDamage", engine::Value{70.0f});
    EXPECT_FLOAT_EQ(a.current_health(), 0.0f);
    EXPECT_TRUE(a.is_dead()) << "0 counts as dead";
    EXPECT_TRUE(deer->get<engine::Animator>()->get_bool("Dead"));

    // A dead animal still takes the damage. Health is not held at 0, but the state stays dead.
    engine::send_operation_upwards(leg, "ApplyDamage", engine::Value{5.0f});
    EXPECT_FLOAT_EQ(a.current_health(), -5.0f);
    EXPECT_EQ(a.state(), AnimalState::dead);
}

TEST_F(AnimalTest, StartingHealthComesFromTheSceneAndSetsTheCurrentOne) {
    SceneObject& proto = world.templates().create_object("Elephant");
    proto.add<AnimalBehaviour>();
    const auto* type = engine::TypeRegistry::current().find("AnimalBehaviour");
    ASSERT_NE(type, nullptr);
    std::string error;
    // The field is set on the template, so the copy must derive its current health from 450 and
    // not from the default of 100. No frame is needed for that.
    ASSERT_TRUE(type->field("StartingHealth")->set(*proto.get<AnimalBehaviour>(), engine::Value{450.0f}, error));
    SceneObject& copy = world.instantiate(proto, {0, 0, 0}, engine::kIdentity);
    EXPECT_FLOAT_EQ(copy.get<AnimalBehaviour>()->current_health(), 450.0f);
    EXPECT_FLOAT_EQ(copy.get<AnimalBehaviour>()->starting_health(), 450.0f);
}

TEST_F(AnimalTest, RoamsAroundWhereItStarted) {
    AnimalBehaviour& a = animal({5, 0, 5});
    a.RoamRadius = 8.0f;
    a.RoamPause = 0.5f;
    float farthest = 0.0f;
    // Samples 20 s twice a second. The limit of 8.5 allows half a metre beyond the roaming radius,
    // and the state must stay roaming during pauses too.
    for (int i = 0; i < 40; ++i) {
        seconds(0.5);
        const float d = flat_distance(a.transform().position(), {5, 0, 5});
        farthest = std::max(farthest, d);
        EXPECT_LE(d, 8.5f);
        EXPECT_EQ(a.state(), AnimalState::roaming);
    }
    EXPECT_GT(farthest, 1.0f) << "it wandered";
}

TEST_F(AnimalTest, FleesFromThePlayerWithinItsDistance) {
    AnimalBehaviour& a = animal({0, 0, 0});
    a.FleeDistance = 20.0f;
    // The player stands 10 m behind the animal on the z axis, so running away means moving toward
    // +z.
    player_at({0, 0, -10});
    seconds(0.1);
    EXPECT_EQ(a.state(), AnimalState::fleeing);
    seconds(3.0);
    EXPECT_GT(flat_distance(a.transform().position(), player->transform().position()), 20.0f);
    EXPECT_GT(a.transform().position().z, 5.0f) << "away from the player";
}

TEST_F(AnimalTest, AFarPlayerLeavesItRoaming) {
    AnimalBehaviour& a = animal({0, 0, 0});
    a.FleeDistance = 20.0f;
    a.AttackRange = 3.0f;
    // 35 m is beyond both the flee distance and the attack range, and still on the mesh, which
    // ends at 40.
    player_at({0, 0, -35});
    seconds(1.0);
    EXPECT_EQ(a.state(), AnimalState::roaming);
}

TEST_F(AnimalTest, BeingHurtMakesItRunWhereverThePlayerIs) {
    AnimalBehaviour& a = animal({0, 0, 0});
    a.FleeDistance = 10.0f;
    player_at({0, 0, -35});
    seconds(0.5);
    EXPECT_EQ(a.state(), AnimalState::roaming);
    // The player is 35 m away and FleeDistance is 10, so only the injury can cause the flight that
    // follows.
    a.ApplyDamage(10.0f);
    seconds(0.1);
    EXPECT_EQ(a.state(), AnimalState::fleeing);
    seconds(2.0);
    EXPECT_GT(a.transform().position().z, 5.0f);
}

TEST_F(AnimalTest, AttacksThePlayerInRangeAtItsInterval) {
    SceneObject* lion = nullptr;
    AnimalBehaviour& a = animal({0, 0, 0}, &lion);
    a.AttackRange = 3.0f;
    a.AttackDamage = 12.0f;
    a.AttackInterval = 1.0f;
    PlayerHealth& health = player_at({2, 0, 0});
    const Vec3 start = a.transform().position();
    // With the first blow after a full interval, hits fall at about 1, 2 and 3 s. An immediate
    // first blow would make four.
    seconds(3.5);
    EXPECT_EQ(a.state(), AnimalState::attacking);
    EXPECT_EQ(health.hits, (std::vector<float>{12.0f, 12.0f, 12.0f}));
    EXPECT_LT(flat_distance(a.transform().position(), start), 0.05f) << "it stands while it attacks";
    EXPECT_NEAR(a.transform().forward().x, 1.0f, 1e-3f) << "facing the player";

    player->transform().set_position({30, 0, 0});  // out of range: the attacks stop
    seconds(2.0);
    EXPECT_EQ(health.hits.size(), 3u);
}

TEST_F(AnimalTest, ChasesThePlayerThenAttacks) {
    AnimalBehaviour& a = animal({0, 0, 0});
    a.ChaseDistance = 30.0f;
    a.AttackRange = 2.0f;
    a.AttackInterval = 0.5f;
    PlayerHealth& health = player_at({15, 0, 0});
    seconds(0.2);
    EXPECT_EQ(a.state(), AnimalState::chasing);
    // The animal has to close the gap from 15 m to 2 m and then wait out an interval before the
    // first hit.
    seconds(5.0);
    EXPECT_EQ(a.state(), AnimalState::attacking);
    EXPECT_FALSE(health.hits.empty());
}

TEST_F(AnimalTest, ADeadAnimalNeitherMovesNorAttacks) {
    AnimalBehaviour& a = animal({0, 0, 0});
    a.AttackRange = 3.0f;
    a.AttackInterval = 0.5f;
    // It is killed before the player appears, so no attack can already be under way. In 2 s a
    // living animal would have had time for several blows at this range.
    a.ApplyDamage(1000.0f);
    PlayerHealth& health = player_at({1, 0, 0});
    const Vec3 at = a.transform().position();
    seconds(2.0);
    EXPECT_TRUE(health.hits.empty());
    EXPECT_LT(flat_distance(a.transform().position(), at), 1e-4f);
}

// The animal keeps the player it found; each way that object stops being the player makes it
// turn to the next one, as a fresh look-up of the scene would.
TEST_F(AnimalTest, AttacksWhoeverIsThePlayerNow) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*lose)(engine::World&, SceneObject&);
    };
    const Case cases[] = {
        {"deactivated", [](engine::World&, SceneObject& p) { p.set_active(false); }},
        {"untagged", [](engine::World&, SceneObject& p) { p.set_tag("Untagged"); }},
        {"destroyed", [](engine::World& w, SceneObject& p) { w.destroy(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalBehaviour& a = animal({0, 0, 0});
        a.AttackRange = 3.0f;
        a.AttackInterval = 0.5f;
        PlayerHealth& first = player_at({2, 0, 0});
        // The handle is taken now because the next player_at call overwrites player. It also tells
        // later whether the object still exists.
        const engine::Handle<SceneObject> first_object = player;
        PlayerHealth& second = player_at({-2, 0, 0});
        // With an interval of 0.5 s, blows land at about 0.5 and 1.0 s, which makes two.
        seconds(1.2);
        EXPECT_EQ(first.hits.size(), 2u) << "the first player in the scene is the one attacked";
        EXPECT_TRUE(second.hits.empty());
        const std::size_t first_hits = first.hits.size();
        c.lose(world, *first_object);
        seconds(1.2);
        EXPECT_EQ(second.hits.size(), 2u);
        // In the destroyed case the reference first no longer refers to a live component, so its
        // hits are read only while the handle is still set.
        if (first_object) {
            EXPECT_EQ(first.hits.size(), first_hits);
            world.destroy(*first_object);
        }
        // The cases share one world. Animal and players are removed and a frame is run, so that
        // the next case does not find a leftover player.
        world.destroy(a.object());
        world.destroy(*player);
        world.step(kFrame);
    }
}

TEST_F(AnimalTest, DrivesTheAnimatorThatIsOnItsObjectNow) {
    SceneObject* deer = nullptr;
    AnimalBehaviour& a = animal({0, 0, 0}, &deer);
    a.FleeDistance = 20.0f;
    player_at({0, 0, -10});
    seconds(0.5);
    EXPECT_GT(deer->get<engine::Animator>()->get_float("Speed"), 0.0f);
    // The animal runs for 0.1 s without an animator and has to cope with that. A pointer kept from
    // the start would now be stale, so the new animator must be picked up.
    world.destroy(*deer->get<engine::Animator>());
    seconds(0.1);
    engine::Animator& replacement = deer->add<engine::Animator>();
    seconds(0.5);
    EXPECT_GT(replacement.get_float("Speed"), 0.0f);
    // Death is written to the replacement straight away, without another frame.
    a.ApplyDamage(1000.0f);
    EXPECT_TRUE(replacement.get_bool("Dead"));
}

}  // namespace
}  // namespace wildlife::testing
