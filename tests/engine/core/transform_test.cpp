/*
 * Checks how scene objects keep world and local poses, parents, children and layers consistent. A
 * test builds its own World, sets poses through transform(), changes the tree with set_parent and
 * reads both back. Refused changes show up as text in a log::Capture plus unchanged state. Poses
 * are compared within a tolerance because rotation leaves rounding error.
 */
#include "recorder.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

void expect_near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transforms, ChildWorldPoseFollowsParentPositionRotationAndScale) {
    World world;
    auto& parent = world.create_object("parent");
    auto& child = world.create_object("child", &parent);
    parent.transform().set_position({10, 0, 0});
    parent.transform().set_euler_angles({0, 90, 0});
    parent.transform().set_local_scale({2, 2, 2});
    child.transform().set_local_position({0, 0, 1});
    // The yaw of 90 turns local +z into world +x and the scale doubles it, so (0,0,1) becomes
    // (2,0,0) on top of (10,0,0).
    expect_near(child.transform().position(), {12, 0, 0});
    expect_near(child.transform().forward(), axis::right);
    expect_near(child.transform().lossy_scale(), {2, 2, 2});
    child.transform().set_position({10, 0, 4});
    // The world offset (0,0,4) is turned back to (-4,0,0), then halved by the parent's scale.
    expect_near(child.transform().local_position(), {-2, 0, 0});
    expect_near(parent.transform().inverse_transform_point(parent.transform().transform_point({1, 2, 3})),
                {1, 2, 3});
}

TEST(Transforms, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    World world;
    auto& a = world.create_object("a");
    auto& b = world.create_object("b");
    auto& o = world.create_object("o");
    a.transform().set_position({5, 0, 0});
    o.transform().set_position({1, 2, 3});
    // With one argument the world pose is kept, so local x becomes 1 - 5 = -4.
    o.set_parent(&a);
    expect_near(o.transform().position(), {1, 2, 3});
    expect_near(o.transform().local_position(), {-4, 2, 3});
    // Passing false keeps the local pose instead, so the object may move in the world.
    o.set_parent(&b, false);
    expect_near(o.transform().local_position(), {-4, 2, 3});
    EXPECT_EQ(a.child_count(), 0u);
    EXPECT_EQ(b.child(0), &o);
    o.set_parent(nullptr);
    EXPECT_EQ(o.parent(), nullptr);
}

TEST(Transforms, ReparentingUnderAnInactiveParentDisables) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto& off = world.create_object("off");
    off.set_active(false);
    auto& o = world.create_object("o");
    o.add<Recorder>(j, "o");
    o.set_parent(&off);
    EXPECT_FALSE(o.active_in_hierarchy());
    EXPECT_EQ(j.back(), "o.disable");
}

TEST(Transforms, ACycleIsRefused) {
    World world;
    log::Capture capture;
    auto& a = world.create_object("a");
    auto& b = world.create_object("b", &a);
    // b is already a's child, so this would close a loop; the call logs and leaves a without a
    // parent.
    a.set_parent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_TRUE(capture.contains("descendant"));
}

TEST(Transforms, ChildrenByNumberNameAndPath) {
    World world;
    auto& gun = world.create_object("Gun");
    auto& body = world.create_object("Body", &gun);
    auto& muzzle = world.create_object("Muzzle", &body);
    EXPECT_EQ(gun.find_child("Body/Muzzle"), &muzzle);
    // find_child matches a path from the direct children down, while find_descendant searches
    // deeper by name.
    EXPECT_EQ(gun.find_child("Muzzle"), nullptr);
    EXPECT_EQ(gun.find_descendant("Muzzle"), &muzzle);
    EXPECT_EQ(gun.child(5), nullptr);
    EXPECT_EQ(&muzzle.root(), &gun);
}

TEST(Transforms, LayersOutsideTheRangeAreRefused) {
    World world;
    log::Capture capture;
    auto& o = world.create_object("o");
    o.set_layer(31);
    o.set_layer(32);
    // 32 is logged and dropped, which leaves the last accepted layer.
    EXPECT_EQ(o.layer(), 31);
    EXPECT_TRUE(capture.contains("outside 0..31"));
}

}  // namespace
}  // namespace engine::testing
