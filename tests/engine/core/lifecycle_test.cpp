/*
 * Pins down when a component's hooks run as its object is activated, enabled, batched, stepped and
 * destroyed. Recorders write entries such as "a.create" to a Journal that is compared with the
 * expected order, while frame hooks show up as counters. Outside a batch, creation and enabling
 * follow at once when object and component allow them; start waits for the next step, and the
 * destroy hook for the end of the frame.
 */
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
    // Start and the first frame fall in the same step.
    EXPECT_EQ(r.frames, 1);
    EXPECT_EQ(r.late_frames, 1);
}

TEST(Lifecycle, InactiveChildIsCreatedWhenFirstActivatedLater) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& parent = world.create_object("parent");
    auto& child = world.create_object("child", &parent);
    // Switched off before the component is added, since add() on an active object would run the
    // create hook at once.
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

    // Turning the object off and on again repeats disable and enable, but not create.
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
    // Creation needs only an active object; enable and start also need the component's own flag.
    EXPECT_THAT(j, ElementsAre("r.create"));
    EXPECT_EQ(r.frames, 0);
    r.set_enabled(true);
    world.step(kFrame);
    EXPECT_THAT(j, ElementsAre("r.create", "r.enable", "r.start"));
    EXPECT_EQ(r.frames, 1);
}

struct EarlyClock : Recorder {
    using Recorder::Recorder;
    // Lower values are created first, so -100 puts the clock ahead of the plain Recorders although
    // its object is made last.
    static constexpr int creation_order = -100;
};

TEST(Lifecycle, BatchCreatesInCreationOrderThenSceneOrder) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    {
        // Creation is held back until this guard leaves the inner braces, which is why the journal
        // is still empty inside them.
        auto batch = world.batch_creation();
        world.create_object("a").add<Recorder>(j, "a");
        world.create_object("b").add<Recorder>(j, "b");
        world.create_object("clock").add<EarlyClock>(j, "clock");
        EXPECT_TRUE(j.empty());
    }
    // Each component is created and enabled before the next one is created; it is not all creates
    // first and then all enables.
    EXPECT_THAT(j, ElementsAre("clock.create", "clock.enable", "a.create", "a.enable", "b.create",
                               "b.enable"));
}

TEST(Lifecycle, ComponentWithoutFrameHooksIsNotListed) {
    World world;
    auto& o = world.create_object("o");
    o.add<Quiet>();
    // hooks is a bit mask with one bit for each kind of frame hook a type has, so 0 means that the
    // world has nothing to call.
    EXPECT_EQ(component_info<Quiet>().hooks, 0);
    EXPECT_EQ(component_info<Recorder>().hooks, hook_physics_step | hook_frame | hook_late_frame);
    world.step(kFrame);
}

struct Counted : Component {
    int base_frames = 0;
    void on_frame() override { ++base_frames; }
};
// Overrides on_frame() without calling the base, so base_frames moves only if the wrong version
// runs.
struct MoreCounted : Counted {
    int own_frames = 0;
    void on_frame() override { ++own_frames; }
};

TEST(Lifecycle, AComponentAddedUnderItsBasesInfoStillGetsItsOwnHooks) {
    World world;
    auto& o = world.create_object("o");
    auto& exact = o.add<MoreCounted>();
    // The object is a MoreCounted but is registered with the info of Counted. The cast back is
    // valid because the exact type is known here.
    auto& under_base = static_cast<MoreCounted&>(
        o.add_component(std::make_unique<MoreCounted>(), component_info<Counted>()));
    world.step(kFrame);
    for (const MoreCounted* c : {&exact, &under_base}) {
        EXPECT_EQ(c->own_frames, 1);
        EXPECT_EQ(c->base_frames, 0);
    }
}

TEST(Lifecycle, ParentsAndFindsFollowTheActiveFlag) {
    World world;
    auto& a = world.create_object("a");
    auto& b = world.create_object("b", &a);
    b.set_tag("Player");
    EXPECT_EQ(world.scene().find("b"), &b);
    EXPECT_EQ(world.scene().find_with_tag("Player"), &b);
    a.set_active(false);
    // b's own flag is still on; it is hidden because its parent is inactive. Passing true searches
    // inactive objects as well, and find_child() finds them without being asked.
    EXPECT_EQ(world.scene().find("b"), nullptr);
    EXPECT_EQ(world.scene().find("b", true), &b);
    EXPECT_EQ(world.scene().find_with_tag("Player"), nullptr);
    EXPECT_EQ(a.find_child("b"), &b);
}

/// Notes the stage it finds itself in from inside its own hooks.
struct StageWatcher : Component {
    explicit StageWatcher(std::vector<LifeStage>& seen) : seen(seen) {}
    void on_create() override { seen.push_back(life_stage()); }
    void on_start() override { seen.push_back(life_stage()); }
    void on_destroy() override { seen.push_back(life_stage()); }
    // A reference, and on_destroy() still writes through it, so the vector must outlive the world.
    std::vector<LifeStage>& seen;
};

TEST(Lifecycle, AComponentMovesThroughItsStagesOneAtATime) {
    std::vector<LifeStage> seen;  // outlives the world
    World world;
    auto& o = world.create_object("o");
    o.set_active(false);
    auto& w = o.add<StageWatcher>(seen);
    w.set_enabled(false);
    EXPECT_EQ(w.life_stage(), LifeStage::made);
    {
        auto batch = world.batch_creation();
        o.set_active(true);
        // The object is active now, but the open batch keeps the create hook waiting.
        EXPECT_EQ(w.life_stage(), LifeStage::awaiting_creation);
    }
    EXPECT_EQ(w.life_stage(), LifeStage::created);  // disabled: it waits there
    world.step(kFrame);
    EXPECT_EQ(w.life_stage(), LifeStage::created);
    w.set_enabled(true);
    // Enabling takes effect at once, so the component counts as active and enabled before its
    // start hook has run.
    EXPECT_EQ(w.life_stage(), LifeStage::awaiting_start);
    EXPECT_TRUE(w.is_active_and_enabled());
    world.step(kFrame);
    EXPECT_EQ(w.life_stage(), LifeStage::started);

    Handle<StageWatcher> h(w);
    auto& late = o.add<Quiet>();
    // Every component on the object is marked as pending straight away, even one just added, but
    // stages and hooks wait for the end of the step.
    world.destroy(o);
    EXPECT_TRUE(w.destroy_pending());
    EXPECT_TRUE(w.is_active_and_enabled());  // it finishes this frame
    EXPECT_EQ(w.life_stage(), LifeStage::started);
    EXPECT_TRUE(late.destroy_pending());
    world.step(kFrame);
    EXPECT_FALSE(h);
    // The stage is already the new one when each hook runs.
    EXPECT_THAT(seen, ElementsAre(LifeStage::created, LifeStage::started, LifeStage::being_destroyed));
}

TEST(Lifecycle, ADestroyedComponentThatWasNeverCreatedGetsNoDestroyHook) {
    Journal j;
    World world;
    auto& o = world.create_object("o");
    o.set_active(false);
    auto& r = o.add<Recorder>(j, "r");
    world.destroy(r);
    EXPECT_TRUE(r.destroy_pending());
    // Having never been created, it counts as destroyed at once, with no wait for the frame's end.
    // The reference r can still be read here; after the step it must not be used.
    EXPECT_TRUE(r.is_destroyed());
    EXPECT_EQ(o.get<Recorder>(), nullptr);
    world.step(kFrame);
    EXPECT_TRUE(o.components().empty());
    EXPECT_TRUE(j.empty());
}

}  // namespace
}  // namespace engine::testing
