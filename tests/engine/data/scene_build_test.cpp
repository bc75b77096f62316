/*
 * Loads small scenes from text and checks what comes out: the order in which creation hooks run,
 * and which object settings come from the text and which are defaults. The component types push
 * their label into one static list from on_create, so a test reads the build order from that list
 * once load_scene_text has returned. The fixture registers the types first, because the text names
 * them by string, and empties the list, which outlives the single test.
 */
#include "test_types.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

std::vector<std::string>& created() {
    static std::vector<std::string> names;
    return names;
}

/// Notes its label when created.
struct Noting : Component {
    static void declare(Declaration<Noting>& type) { type.field("label", &Noting::label); }
    std::string label;
    void on_create() override { created().push_back(label); }
};
/// A type that must exist before the others of its scene (as the level clock must).
struct EarlyNoting : Noting {
    // Without the inherited declaration the text could not set "label" on this type.
    static void declare(Declaration<EarlyNoting>& type) { type.inherit<Noting>(); }
    // A lower number is created sooner, so "clock" comes first although its object stands after A,
    // B and Off in the text.
    static constexpr int creation_order = -100;
};

class SceneBuild : public ::testing::Test {
protected:
    void SetUp() override {
        declare_test_types();
        register_type<Noting>("Noting");
        register_type<EarlyNoting>("EarlyNoting");
        created().clear();
    }
    World world;
};

// B is a child of A and is created right after it, before the later root C. Off is inactive, so
// its component gets no on_create during the load and "off" is missing from the list.
TEST_F(SceneBuild, ComponentsAreCreatedInFileOrderAfterTypesThatComeEarlier) {
    Report r = load_scene_text(world, R"({"objects": [
        {"name": "A", "components": [{"type": "Noting", "fields": {"label": "a"}}],
         "children": [{"name": "B", "components": [{"type": "Noting", "fields": {"label": "b"}}]}]},
        {"name": "Off", "active": false, "components": [{"type": "Noting", "fields": {"label": "off"}}]},
        {"name": "Clock", "components": [{"type": "EarlyNoting", "fields": {"label": "clock"}}]},
        {"name": "C", "components": [{"type": "Noting", "fields": {"label": "c"}}]}
    ]})");
    ASSERT_EQ(r.problems().size(), 0u) << joined(r);
    // Every field is set before the first creation hook runs: the labels are there.
    EXPECT_THAT(created(), ElementsAre("clock", "a", "b", "c"));
}

TEST_F(SceneBuild, ObjectsKeepTheirFileSettingsAndUnwrittenOnesTheirDefaults) {
    Report r = load_scene_text(world, R"({"objects": [
        {"name": "Rig", "tag": "Player", "pose": {"rotation": [0, 0, 90]},
         "children": [{"name": "Gun", "children": [{"name": "Muzzle", "layer": 8}]}]},
        {}
    ]})");
    ASSERT_EQ(r.problems().size(), 0u) << joined(r);
    SceneObject* muzzle = world.scene().find("Muzzle");
    ASSERT_TRUE(muzzle);
    EXPECT_EQ(object_path(*muzzle), "Rig/Gun/Muzzle");
    EXPECT_EQ(muzzle->layer(), 8);
    // The tag is not passed down: Rig is "Player", its grandchild keeps the default.
    EXPECT_EQ(muzzle->tag(), "Untagged");
    // A turn of 90 degrees about Z takes up from (0, 1, 0) to (-1, 0, 0).
    EXPECT_NEAR(world.scene().find("Rig")->transform().up().x, -1.0f, 1e-5f);
    ASSERT_EQ(world.scene().roots().size(), 2u);
    // The empty entry {} still makes a root, with the default name.
    EXPECT_EQ(world.scene().roots()[1]->name(), "Object");
}

}  // namespace
}  // namespace engine::testing
