#include "recorder.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

TEST(Handles, ReadEmptyOnceTheTargetIsDestroyed) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& o = world.create_object("o");
    auto& r = o.add<Recorder>(j, "r");
    Handle<SceneObject> ho(o);
    Handle<Recorder> hr(r);
    Handle<Component> base = hr;
    EXPECT_EQ(ho.get(), &o);
    EXPECT_EQ(handle_cast<Recorder>(base).get(), &r);
    EXPECT_FALSE(handle_cast<Quiet>(base));
    world.destroy(o);
    EXPECT_TRUE(ho);  // gone only at the end of the frame
    world.step(kFrame);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hr);
    EXPECT_FALSE(base);
    EXPECT_TRUE(ho.was_set());
    // A new object may reuse the slot; the old handle must not see it.
    auto& again = world.create_object("again");
    EXPECT_FALSE(ho);
    EXPECT_NE(Handle<SceneObject>(again), ho);
}

TEST(Handles, DefaultHandleIsEmpty) {
    Handle<SceneObject> h;
    EXPECT_FALSE(h);
    EXPECT_FALSE(h.was_set());
    EXPECT_EQ(h.get(), nullptr);
}

}  // namespace
}  // namespace engine::testing
