/*
 * Checks that a calm animal is swapped for its aggressive copy when the player comes near, and
 * that an animal which lost its behaviour is removed. Each calm animal refers to one shared
 * template, and after stepping frames the tests ask whether the calm object still exists and how
 * many copies the scene holds. The last test needs neither player nor template and runs in a bare
 * world.
 */
#include "behaviour_fixture.hpp"

namespace game::testing {
namespace {

using engine::Vec3;

class CalmAnimals : public BehaviourFixture {
protected:
    CalmAnimals() { player = &make_player({0, 0, 0}); }

    /// A calm animal at `at` with its agent switched off, whose aggressive copy is the
    /// template "AngryDeer".
    ChangeAi& calm_animal(const std::string& name, Vec3 at, float yaw = 30.0f) {
        engine::SceneObject& o = object(name);
        o.transform().set_pose(at, engine::euler(0, yaw, 0));
        o.add<engine::NavAgent>().set_enabled(false);
        o.add<wildlife::AnimalBehaviour>();
        auto& change = o.add<ChangeAi>();
        change.AggrasiveModel = {&aggressive_template()};
        return change;
    }
    // Made on first use and then kept, so all calm animals of a test share one template and their
    // copies can be counted under one name.
    engine::SceneObject& aggressive_template() {
        if (!angry_) {
            angry_ = &world().templates().create_object("AngryDeer");
            angry_->add<wildlife::AnimalBehaviour>().ChaseDistance = 30.0f;
        }
        return *angry_;
    }
    // Finds copies by name. The template has the same name but lives in the template store, which
    // this walk over the scene does not visit.
    std::vector<engine::SceneObject*> aggressive_copies() {
        std::vector<engine::SceneObject*> out;
        world().scene().for_each_object([&](engine::SceneObject& o) {
            if (o.name() == "AngryDeer") out.push_back(&o);
        });
        return out;
    }

    engine::SceneObject* player = nullptr;

private:
    engine::SceneObject* angry_ = nullptr;
};

TEST_F(CalmAnimals, OnlyAPlayerStrictlyInsideTheDistanceMakesTheSwapInThatFrame) {
    struct Case {
        const char* name;
        Vec3 at;
        bool swapped;
    };
    // The player stands at the origin and each animal on an axis, so its coordinate is its
    // distance. The default limit is 25: exactly 25 stays calm, 24.99 swaps.
    const Case cases[] = {
        {"AtTheDistance", {0, 0, 25.0f}, false},
        {"JustInside", {24.99f, 0, 0}, true},
        {"FarOff", {0, 0, -40.0f}, false},
    };
    // Handles, because a swap destroys the calm object during the frame. A handle then tests
    // false, where a plain pointer would dangle.
    std::vector<engine::Handle<engine::SceneObject>> calm;
    for (const Case& c : cases) calm.emplace_back(&calm_animal(c.name, c.at).object());
    frames(1);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(!calm[i], cases[i].swapped) << "the calm animal is gone exactly when swapped";
        if (calm[i]) {
            EXPECT_FLOAT_EQ(calm[i]->get<ChangeAi>()->distance, engine::length(cases[i].at));
        }
    }
    const auto copies = aggressive_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->transform().position(), Vec3(24.99f, 0, 0));
    // Compared by angle, since a rotation may differ by rounding; 30 degrees is the yaw
    // `calm_animal` gives by default.
    EXPECT_LT(engine::angle_between(copies[0]->transform().rotation(), engine::euler(0, 30, 0)), 0.01f);
    EXPECT_NE(copies[0]->get<wildlife::AnimalBehaviour>(), nullptr) << "its own behaviour takes over";
}

TEST_F(CalmAnimals, TheSwapComesOnTheFirstFrameThePlayerIsCloseAndHappensOnce) {
    calm_animal("Deer", {0, 0, 40});
    // The animal is at 40 and the player at 40 - z, so z is the distance. Steps of 0.5 are exact
    // in a float: 25.0 is hit exactly without a swap, 24.5 brings it, and the count must then stay
    // at 1 down to 10.
    for (float z = 30.0f; z >= 10.0f; z -= 0.5f) {
        player->transform().set_position({0, 0, 40 - z});
        frames(1);
        EXPECT_EQ(aggressive_copies().size(), z < 25.0f ? 1u : 0u) << "player " << z << " m away";
    }
    EXPECT_EQ(find_any("Deer"), nullptr);
}

TEST_F(CalmAnimals, TheSwapTakesTheCalmAnimalsOwnAgentAndBehaviourAtStart) {
    ChangeAi& change = calm_animal("Deer", {0, 0, 40});
    frames(1);
    // The setup leaves these fields unset, so the component has filled them itself. At 40 away the
    // player is too far for a swap, which would have destroyed `change`.
    EXPECT_EQ(change.navAgent.get(), change.object().get<engine::NavAgent>());
    EXPECT_EQ(change.animalAI.get(), change.object().get<wildlife::AnimalBehaviour>());
    EXPECT_EQ(change.Target.get(), player);
}

TEST(AnimalsWithoutTheirBehaviour, AreDestroyedForcefullyOnce) {
    engine::World world;
    engine::SceneObject& deer = world.create_object("Deer");
    auto& behaviour = deer.add<wildlife::AnimalBehaviour>();
    deer.add<CheckAIWorking>();
    engine::log::Capture log;
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    EXPECT_FALSE(deer.is_destroyed()) << "an animal with its behaviour stays";

    engine::Handle<engine::SceneObject> gone(&deer);
    // Only the component goes here; the object must follow in a later frame. The handle is taken
    // first because `deer` is no longer usable after that.
    world.destroy(behaviour);
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    EXPECT_FALSE(gone);
    EXPECT_EQ(log.count("Destroy ForceFully"), 1);
}

}  // namespace
}  // namespace game::testing
