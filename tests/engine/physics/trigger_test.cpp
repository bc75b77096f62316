#include "physics_fixture.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Triggers = PhysicsTest;

/// Deactivates its own object when something enters, like a one-shot pickup.
class OneShot : public Component {
public:
    void on_trigger_enter(Collider&) override { object().set_active(false); }
};

/// Notes its physics steps and its trigger entries, and whether an entry came inside the step.
class StepWatcher : public Component {
public:
    explicit StepWatcher(Journal& journal) : journal_(journal) {}
    void on_physics_step() override { journal_.push_back("physics step"); }
    void on_trigger_enter(Collider&) override {
        journal_.push_back(world().time().in_physics_step() ? "enter inside the step" : "enter after the step");
    }

private:
    Journal& journal_;
};

TEST_F(Triggers, EntriesComeAfterTheStepThatMadeThem) {
    box("zone", {0, 0, 0}, {2, 2, 2}).get<BoxCollider>()->set_is_trigger(true);
    SceneObject& ball = object_at("ball", {0, 0, 0});
    ball.add<SphereCollider>().set_radius(0.25f);
    ball.add<Rigidbody>().set_is_kinematic(true);
    ball.add<StepWatcher>(journal);
    frames(4);
    ASSERT_GE(journal.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(journal.begin(), journal.begin() + 3),
                ElementsAre("physics step", "enter after the step", "physics step"));
}

TEST_F(Triggers, EnterAndExitOnceEachAsABodyPassesThrough) {
    trigger_box("zone", {0, 0, 0});
    SceneObject& ball = kinematic_ball("ball", {-5, 0, 0});
    for (int i = 0; i <= 100; ++i) {
        ball.transform().set_position({-5.0f + 0.1f * i, 0, 0});
        frames(1);
    }
    EXPECT_THAT(journal, ElementsAre("zone.enter ball", "ball.enter zone", "zone.exit ball",
                                     "ball.exit zone"));
}

TEST_F(Triggers, ACharacterMoverMeetsTriggers) {
    trigger_box("zone", {0, 1, 0});
    SceneObject& walker = object_at("walker", {-5, 1, 0});
    auto& mover = walker.add<CharacterMover>();
    walker.add<TriggerLog>(journal);
    frames(1);
    for (int i = 0; i < 30; ++i) {
        mover.move({0.2f, 0, 0});
        frames(1);
    }
    EXPECT_THAT(journal, ElementsAre("zone.enter walker", "walker.enter zone"));
}

TEST_F(Triggers, StaticCollidersInsideATriggerAreNotContacts) {
    trigger_box("zone", {0, 0, 0});
    box("rock", {0, 0, 0});
    SceneObject& other = trigger_box("other", {0.5f, 0, 0});
    frames(5);
    EXPECT_THAT(journal, IsEmpty());
    other.transform().set_position({0.6f, 0, 0});  // moving by hand does not make it a body
    frames(5);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(Triggers, AFallingBodyEntersATriggerBelowIt) {
    trigger_box("pit", {0, -5, 0}, {4, 2, 4});
    SceneObject& rock = object_at("rock", {0, 0, 0});
    rock.add<SphereCollider>().set_radius(0.5f);
    rock.add<Rigidbody>();
    rock.add<TriggerLog>(journal);
    frames(90);
    EXPECT_THAT(journal, ElementsAre("pit.enter rock", "rock.enter pit", "pit.exit rock",
                                     "rock.exit pit"));
}

// When one side of a contact goes away while inside, the side that stays hears the exit once;
// the side that goes hears nothing more, and nothing repeats later.
struct GoneCase {
    const char* name;
    bool trigger_goes;  // else the ball goes
    bool destroy;       // else deactivate
    std::vector<std::string> after;
    friend void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerSideGoes : public PhysicsTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(TriggerSideGoes, TheSurvivorHearsTheExit) {
    const GoneCase& c = GetParam();
    SceneObject& zone = trigger_box("zone", {0, 0, 0});
    SceneObject& ball = kinematic_ball("ball", {0, 0, 0});
    frames(3);
    ASSERT_THAT(journal, ElementsAre("zone.enter ball", "ball.enter zone"));
    journal.clear();

    SceneObject& goes = c.trigger_goes ? zone : ball;
    if (c.destroy) world.destroy(goes);
    else goes.set_active(false);
    frames(5);
    EXPECT_EQ(journal, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerSideGoes,
    ::testing::Values(GoneCase{"TriggerDeactivated", true, false, {"ball.exit zone"}},
                      GoneCase{"TriggerDestroyed", true, true, {"ball.exit zone"}},
                      GoneCase{"BodyDeactivated", false, false, {"zone.exit ball"}},
                      GoneCase{"BodyDestroyed", false, true, {"zone.exit ball"}}),
    [](const ::testing::TestParamInfo<GoneCase>& param) { return std::string(param.param.name); });

TEST_F(Triggers, AReactivatedTriggerEntersAgain) {
    SceneObject& zone = trigger_box("zone", {0, 0, 0});
    kinematic_ball("ball", {0, 0, 0});
    frames(3);
    zone.set_active(false);
    frames(3);
    zone.set_active(true);
    frames(3);
    EXPECT_THAT(journal, ElementsAre("zone.enter ball", "ball.enter zone", "ball.exit zone",
                                     "zone.enter ball", "ball.enter zone"));
}

TEST_F(Triggers, DisablingOnlyTheColliderEndsTheContactForBothSides) {
    SceneObject& zone = trigger_box("zone", {0, 0, 0});
    kinematic_ball("ball", {0, 0, 0});
    frames(3);
    journal.clear();
    zone.get<BoxCollider>()->set_enabled(false);  // the object and its listener stay active
    frames(3);
    EXPECT_THAT(journal, ElementsAre("zone.exit ball", "ball.exit zone"));
}

// A bite volume: a capsule trigger that rides no body, switched on and off around a character
// mover standing inside it, is met each time it goes on and left each time it goes off.
TEST_F(Triggers, ACapsuleSwitchedOnAroundAMoverIsEnteredAndSwitchedOffIsLeft) {
    SceneObject& bite = object_at("bite", {0, 1, 0});
    auto& capsule = bite.add<CapsuleCollider>();
    capsule.set_is_trigger(true);
    capsule.set_radius(0.8f);
    capsule.set_height(2.0f);
    capsule.set_enabled(false);
    bite.add<TriggerLog>(journal);
    SceneObject& player = object_at("player", {0, 0, 0.5f});
    player.add<CharacterMover>();
    player.add<TriggerLog>(journal);
    frames(3);
    EXPECT_THAT(journal, IsEmpty()) << "nothing while the volume is off";
    for (int bite_number = 0; bite_number < 2; ++bite_number) {
        capsule.set_enabled(true);
        frames(3);
        capsule.set_enabled(false);
        frames(3);
    }
    EXPECT_THAT(journal, ElementsAre("bite.enter player", "player.enter bite", "bite.exit player",
                                     "player.exit bite", "bite.enter player", "player.enter bite",
                                     "bite.exit player", "player.exit bite"));
}

TEST_F(Triggers, ATriggerThatSwitchesItselfOffOnEntryFiresOnce) {
    SceneObject& coin = trigger_box("coin", {0, 0, 0});
    coin.add<OneShot>();
    SceneObject& ball = kinematic_ball("ball", {-3, 0, 0});
    for (int i = 0; i <= 60; ++i) {
        ball.transform().set_position({-3.0f + 0.1f * i, 0, 0});
        frames(1);
    }
    // The coin heard the entry and went; the ball had not been told yet, so it hears nothing.
    EXPECT_THAT(journal, ElementsAre("coin.enter ball"));
    EXPECT_FALSE(coin.active_self());
}

TEST_F(Triggers, AnObjectDoesNotMeetItsOwnTrigger) {
    SceneObject& guard = kinematic_ball("guard", {0, 0, 0});
    auto& sense = guard.add<SphereCollider>();
    sense.set_radius(3);
    sense.set_is_trigger(true);
    kinematic_ball("visitor", {2, 0, 0});
    frames(3);
    EXPECT_THAT(journal, ElementsAre("guard.enter visitor", "visitor.enter guard"));
}

TEST_F(Triggers, WorldTeardownWithContactsIsSafe) {
    trigger_box("zone", {0, 0, 0});
    kinematic_ball("ball", {0, 0, 0});
    frames(3);
    // The fixture's world is destroyed after this; the journal outlives it.
}

}  // namespace
}  // namespace engine::testing
