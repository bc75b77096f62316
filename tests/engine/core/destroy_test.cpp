#include "recorder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

TEST(Destroy, AnObjectDestroyingItselfDuringItsFrameFinishesTheFrame) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& o = world.create_object("self");
    auto& r = o.add<Recorder>(j, "self");
    Handle<SceneObject> h(o);
    r.on_frame_action = [](Recorder& me) { me.world().destroy(me.object()); };
    world.step(kFrame);
    EXPECT_FALSE(h);
    EXPECT_THAT(j, ElementsAre("self.create", "self.enable", "self.start", "self.disable",
                               "self.destroy"));
}

TEST(Destroy, DestroyingAnotherAndTheParentDuringTheFrameIsSafe) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& parent = world.create_object("parent");
    auto& child = world.create_object("child", &parent);
    auto& other = world.create_object("other");
    auto& pr = parent.add<Recorder>(j, "parent");
    child.add<Recorder>(j, "child");
    auto& otr = other.add<Recorder>(j, "other");
    // The child's object kills its parent (and so itself) and another object, all in one frame.
    auto& killer = child.add<Recorder>(j, "killer");
    killer.on_frame_action = [&](Recorder& me) {
        me.world().destroy(*me.object().parent());
        me.world().destroy(other);
        me.world().destroy(other);  // twice is harmless
    };
    Handle<Recorder> hp(pr), ho(otr);
    Handle<SceneObject> hc(child);
    world.step(kFrame);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(ho);
    EXPECT_EQ(world.scene().object_count(), 0u);
    // Every part was disabled before any was destroyed, and each only once.
    auto pos = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
    EXPECT_LT(pos("child.disable"), pos("parent.destroy"));
    EXPECT_EQ(std::count(j.begin(), j.end(), "other.destroy"), 1);
    world.step(kFrame);
}

TEST(Destroy, DelayedDestroyCountsGameTime) {
    World world;
    auto& o = world.create_object("o");
    Handle<SceneObject> h(o);
    world.destroy(o, 1.0);
    world.time().set_time_scale(0.5);
    for (int i = 0; i < 100; ++i) world.step(kFrame);  // 0.83 s of game time
    EXPECT_TRUE(h);
    for (int i = 0; i < 30; ++i) world.step(kFrame);
    EXPECT_FALSE(h);
}

TEST(Destroy, DestroyingOneComponentKeepsTheObject) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& o = world.create_object("o");
    auto& a = o.add<Recorder>(j, "a");
    auto& b = o.add<Recorder>(j, "b");
    world.step(kFrame);
    world.destroy(a);
    world.step(kFrame);
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_EQ(o.get<Recorder>(), &b);
    EXPECT_EQ(b.frames, 2);
}

/// Notes the scene-change hooks of subsystems in the journal.
class SceneWatcher : public Subsystem {
public:
    explicit SceneWatcher(Journal& journal) : journal_(journal) {}
    void scene_cleared(World& world) override {
        journal_.push_back(std::string("cleared, objects left: ") + std::to_string(world.scene().object_count()));
    }
    void scene_changed(World&) override { journal_.push_back("changed"); }

private:
    Journal& journal_;
};

TEST(Destroy, SceneChangeDisablesEverythingThenDestroysAndBuildsTheNewScene) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    world.add_subsystem<SceneWatcher>(j);
    world.create_object("a").add<Recorder>(j, "a");
    world.create_object("b").add<Recorder>(j, "b");
    world.step(kFrame);
    j.clear();
    world.change_scene("Next", 3, [&](World& w) { w.create_object("c").add<Recorder>(j, "c"); });
    EXPECT_TRUE(j.empty());  // it waits for the end of the frame
    world.step(kFrame);
    // Subsystems hear of the change with the old scene gone, and again with the new one built.
    EXPECT_THAT(j, ElementsAre("a.disable", "b.disable", "a.destroy", "b.destroy",
                               "cleared, objects left: 0", "c.create", "c.enable", "changed"));
    EXPECT_EQ(world.scene().name(), "Next");
    EXPECT_EQ(world.scene().build_index(), 3);
    EXPECT_NE(world.scene().find("c"), nullptr);
}

/// The three ways a tree goes: destroying its root, unloading its scene, shutting the world down.
enum class Ending { destroy, scene_change, shutdown };

class EveryEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(EveryEnding, DisablesTheWholeTreeBeforeDestroyingAnyOfIt) {
    Journal j;  // outlives the world, whose teardown still writes to it
    auto world = std::make_unique<World>();
    auto& root = world->create_object("root");
    auto& child = world->create_object("child", &root);
    root.add<Recorder>(j, "root");
    child.add<Recorder>(j, "child");
    auto& unborn = world->create_object("unborn", &child);
    unborn.set_active(false);
    unborn.add<Recorder>(j, "unborn");
    world->step(kFrame);
    j.clear();
    switch (GetParam()) {
    case Ending::destroy:
        world->destroy(root);
        world->step(kFrame);
        break;
    case Ending::scene_change:
        world->change_scene("Next", 1, {});
        world->step(kFrame);
        break;
    case Ending::shutdown:
        world.reset();
        break;
    }
    EXPECT_THAT(j, ElementsAre("root.disable", "child.disable", "root.destroy", "child.destroy"));
}

INSTANTIATE_TEST_SUITE_P(Destroy, EveryEnding,
                         ::testing::Values(Ending::destroy, Ending::scene_change, Ending::shutdown));

}  // namespace
}  // namespace engine::testing
