#include "recorder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

TEST(Lifecycle, CreateEnableThenStartBeforeTheFirstFrame) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& r = world.create_object("a").add<Recorder>(j, "a");
    EXPECT_THAT(j, ElementsAre("a.create", "a.enable"));
    world.step(kFrame);
    EXPECT_THAT(j, ElementsAre("a.create", "a.enable", "a.start"));
    EXPECT_EQ(r.frames, 1);
    EXPECT_EQ(r.late_frames, 1);
}

TEST(Lifecycle, InactiveChildIsCreatedWhenFirstActivatedLater) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& parent = world.create_object("parent");
    auto& child = world.create_object("child", &parent);
    child.set_active(false);
    auto& r = child.add<Recorder>(j, "child");
    world.step(kFrame);
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(r.frames, 0);

    parent.set_active(false);
    child.set_active(true);  // still inside an inactive parent
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(child.active_in_hierarchy());

    parent.set_active(true);
    EXPECT_THAT(j, ElementsAre("child.create", "child.enable"));
    world.step(kFrame);
    EXPECT_EQ(r.frames, 1);

    parent.set_active(false);
    parent.set_active(true);
    EXPECT_THAT(j, ElementsAre("child.create", "child.enable", "child.start", "child.disable",
                               "child.enable"));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotStartedUntilEnabled) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& o = world.create_object("o");
    o.set_active(false);
    auto& r = o.add<Recorder>(j, "r");
    r.set_enabled(false);
    o.set_active(true);
    world.step(kFrame);
    EXPECT_THAT(j, ElementsAre("r.create"));
    EXPECT_EQ(r.frames, 0);
    r.set_enabled(true);
    world.step(kFrame);
    EXPECT_THAT(j, ElementsAre("r.create", "r.enable", "r.start"));
    EXPECT_EQ(r.frames, 1);
}

struct EarlyClock : Recorder {
    using Recorder::Recorder;
    static constexpr int creation_order = -100;
};

TEST(Lifecycle, BatchCreatesInCreationOrderThenSceneOrder) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    {
        auto batch = world.batch_creation();
        world.create_object("a").add<Recorder>(j, "a");
        world.create_object("b").add<Recorder>(j, "b");
        world.create_object("clock").add<EarlyClock>(j, "clock");
        EXPECT_TRUE(j.empty());
    }
    EXPECT_THAT(j, ElementsAre("clock.create", "clock.enable", "a.create", "a.enable", "b.create",
                               "b.enable"));
}

TEST(Lifecycle, ComponentWithoutFrameHooksIsNotListed) {
    World world;
    auto& o = world.create_object("o");
    o.add<Quiet>();
    EXPECT_EQ(component_info<Quiet>().hooks, 0);
    EXPECT_EQ(component_info<Recorder>().hooks, hook_physics_step | hook_frame | hook_late_frame);
    world.step(kFrame);
}

TEST(Lifecycle, ParentsAndFindsFollowTheActiveFlag) {
    World world;
    auto& a = world.create_object("a");
    auto& b = world.create_object("b", &a);
    b.set_tag("Player");
    EXPECT_EQ(world.scene().find("b"), &b);
    EXPECT_EQ(world.scene().find_with_tag("Player"), &b);
    a.set_active(false);
    EXPECT_EQ(world.scene().find("b"), nullptr);
    EXPECT_EQ(world.scene().find("b", true), &b);
    EXPECT_EQ(world.scene().find_with_tag("Player"), nullptr);
    EXPECT_EQ(a.find_child("b"), &b);
}

}  // namespace
}  // namespace engine::testing
