/*
 * Checks the names and default values that scenes rely on for the behaviour components, and how
 * references are carried into copies of a template. The fixture registers the types first, and the
 * tests then look them up by text, so a renamed field or operation is noticed here even where the
 * C++ code still compiles. The copy test compares references in the new objects with their own
 * children and with an object outside the template.
 */
#include "engine/data/data.hpp"
#include "behaviour_fixture.hpp"

namespace game::testing {
namespace {

using SceneDeclarations = BehaviourFixture;

TEST_F(SceneDeclarations, NamesFieldsAndOperationsAsScenesUseThem) {
    const engine::TypeRegistry& types = engine::TypeRegistry::current();
    struct Expect {
        const char* type;
        std::vector<const char*> fields;
        std::vector<const char*> ops;
    };
    // Names only have to be present: a field that is not listed goes unnoticed, and a row with
    // empty lists checks just that the type is registered.
    const Expect table[] = {
        {"ChangeAi", {"navAgent", "animalAI", "Target", "distance", "AggrasiveModel", "max_followdistance"}, {"InstiateAggrasiveAnimal"}},
        {"CheckAIWorking", {}, {}},
        {"PrisonDogcontroller", {"animator", "navAgent", "audio", "Target", "distance", "dead", "navstopdistance", "canPunch", "punch", "punchRate", "rate", "YPrevAngle", "max_followdistance", "enemycol", "barksound", "attacksound"}, {"UpdateRotation", "re_oncollider", "re_offcollider"}},
        {"Animal_Detection", {}, {}},
        {"Nav_Move", {"goal"}, {}},
        {"Civilian_run_AI", {"_charactor"}, {"Running"}},
        {"Charactor_Run_AI", {"_charactor"}, {"Walking"}},
        {"Women_run", {"Enemy"}, {"Running"}},
        {"triggerscript", {"bridgeAnimator", "downPlank", "upPlank", "Hitparticle", "Hitparticle1", "checkpointClip", "coinAudio", "fireOpeners"}, {"bridgeRigidBody1"}},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.type);
        const engine::TypeInfo* type = types.find(e.type);
        // Ends the test at the first unknown type, since the loops below dereference the pointer.
        ASSERT_NE(type, nullptr);
        for (const char* f : e.fields) EXPECT_NE(type->field(f), nullptr) << f;
        for (const char* o : e.ops) EXPECT_NE(type->operation(o), nullptr) << o;
    }
}

TEST_F(SceneDeclarations, DefaultsAreTheDesignersStartingValues) {
    // Built outside any object or world, so these are the values before a scene or start code
    // touches them.
    EXPECT_FLOAT_EQ(ChangeAi{}.max_followdistance, 25.0f);
    const PrisonDogcontroller dog;
    EXPECT_FLOAT_EQ(dog.max_followdistance, 25.0f);
    EXPECT_FLOAT_EQ(dog.navstopdistance, 2.0f);
    EXPECT_FLOAT_EQ(dog.rate, 0.0f);
    EXPECT_FALSE(dog.dead);
}

TEST_F(SceneDeclarations, ADogCopiedFromItsTemplateBitesWithItsOwnVolume) {
    engine::SceneObject& t = world().templates().create_object("GuardDog");
    auto& dog = t.add<PrisonDogcontroller>();
    dog.punchRate = 1.25f;
    dog.navstopdistance = 3.0f;
    // A child of the template, so the collider reference below points inside the tree that is
    // copied.
    engine::SceneObject& bite = world().templates().create_object("Bite", &t);
    dog.enemycol = &bite.add<engine::CapsuleCollider>();
    // Lives in the scene, outside the walker's template, so copying that template makes no second
    // one.
    engine::SceneObject& goal = object("Kennel");
    engine::SceneObject& walker_template = world().templates().create_object("Walker");
    walker_template.add<Nav_Move>().goal = &goal;

    engine::SceneObject& copy = world().instantiate(t, {5, 0, 5}, engine::kIdentity);
    engine::SceneObject& walker = world().instantiate(walker_template);
    // The copied values must also survive the first frame of the new objects.
    frames(1);
    auto* copied = copy.get<PrisonDogcontroller>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->punchRate, 1.25f);
    EXPECT_FLOAT_EQ(copied->navstopdistance, 3.0f);
    // A reference inside the template is redirected to the matching child of the copy. Left alone,
    // it would still name the template's collider, and all dogs would share one.
    EXPECT_EQ(copied->enemycol.get(), copy.find_child("Bite")->get<engine::CapsuleCollider>());
    EXPECT_EQ(walker.get<Nav_Move>()->goal.get(), &goal) << "a reference out of the template is kept";
}

}  // namespace
}  // namespace game::testing
