/*
 * Checks copying an object tree from a world's templates into play with instantiate(). Each
 * component is copied through the ComponentType registered for its class, which creates a new one
 * and fills in its fields. Handles to objects inside the template must end up at their
 * counterparts in the copy, while handles to outside objects stay as they are. A component without
 * a registered type is left out and logged.
 */
#include "recorder.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

// A component with handle fields, and the copy that the data layer would normally provide.
struct Linker : Component {
    Handle<SceneObject> target;
    Handle<Linker> peer;
    int value = 0;
};

struct LinkerType final : ComponentType {
    std::string_view name() const override { return "Linker"; }
    std::unique_ptr<Component> create() const override { return std::make_unique<Linker>(); }
    ComponentInfo info() const override { return component_info<Linker>(); }
    // Both casts are unchecked, so from and to must really be Linkers. Handles go through remap,
    // since copying them plainly would leave the new component pointing into the template; value
    // needs no such step.
    void copy(const Component& from, Component& to, const HandleRemap& remap) const override {
        auto& f = static_cast<const Linker&>(from);
        auto& t = static_cast<Linker&>(to);
        t.target = remap(f.target);
        t.peer = remap(f.peer);
        t.value = f.value;
    }
};

// Registers the type before each test and clears it afterwards. The registration holds a pointer
// to type_, a member of the fixture, so it must not outlast the test.
class TemplateCopy : public ::testing::Test {
protected:
    void SetUp() override { set_registered_type<Linker>(&type_); }
    void TearDown() override { set_registered_type<Linker>(nullptr); }
    LinkerType type_;
};

TEST_F(TemplateCopy, InternalHandlesPointIntoTheCopyExternalOnesAreKept) {
    World world;
    auto& outside = world.create_object("outside");
    auto& tmpl = world.templates().create_object("Deer");
    auto& head = world.templates().create_object("Head", &tmpl);
    auto& root_link = tmpl.add<Linker>();
    auto& head_link = head.add<Linker>();
    root_link.target = Handle<SceneObject>(head);
    root_link.peer = Handle<Linker>(head_link);
    root_link.value = 7;
    // Points out of the template, so it is the handle that must come through the copy unchanged.
    head_link.target = Handle<SceneObject>(outside);
    EXPECT_FALSE(tmpl.active_in_hierarchy());  // templates are never in play

    SceneObject& copy = world.instantiate(tmpl, {1, 2, 3}, euler(0, 90, 0));
    auto* copy_root = copy.get<Linker>();
    auto* copy_head = copy.find_child("Head")->get<Linker>();
    ASSERT_TRUE(copy_root && copy_head);
    EXPECT_EQ(copy_root->target.get(), copy.find_child("Head"));
    EXPECT_EQ(copy_root->peer.get(), copy_head);
    EXPECT_EQ(copy_root->value, 7);
    EXPECT_EQ(copy_head->target.get(), &outside);
    EXPECT_TRUE(copy.active_in_hierarchy());
    EXPECT_TRUE(copy_root->is_active_and_enabled());
    // The copy has no parent here, so its world position is the one passed in.
    EXPECT_NEAR(copy.transform().position().z, 3.0f, 1e-5f);
    // The template itself is untouched.
    EXPECT_EQ(root_link.target.get(), &head);
}

TEST_F(TemplateCopy, CopiesKeepInactiveChildrenAndDisabledComponentsAsTheyWere) {
    World world;
    auto& tmpl = world.templates().create_object("T");
    auto& off = world.templates().create_object("Off", &tmpl);
    off.set_active(false);
    // The component is disabled on an active root, while "Off" is an inactive child, so the two
    // states are checked independently.
    tmpl.add<Linker>().set_enabled(false);
    SceneObject& copy = world.instantiate(tmpl);
    EXPECT_FALSE(copy.find_child("Off")->active_self());
    EXPECT_FALSE(copy.get<Linker>()->enabled());
}

TEST_F(TemplateCopy, AComponentWithoutATypeIsLeftOutWithALogLine) {
    World world;
    log::Capture capture;
    auto& tmpl = world.templates().create_object("T");
    // The fixture registers only Linker, so Quiet has no type to be copied with.
    tmpl.add<Quiet>();
    SceneObject& copy = world.instantiate(tmpl);
    EXPECT_EQ(copy.get<Quiet>(), nullptr);
    EXPECT_TRUE(capture.contains("no registered type"));
}

}  // namespace
}  // namespace engine::testing
