// While nobody draws the world's frames, a player leaves alone the bones only drawing follows
// (nothing below them but mesh and skin renderers) and poses the rest, zones and all; a frame
// drawn, a component added below such a bone or a player that animates off screen poses it again.
#include "engine/anim/anim.hpp"
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

#include <string>

namespace engine::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kHeldYaw = 40.0f;

/// Something the game reads: a hit zone, a sensor, a look target.
class Zone : public Component {};

/// A figure whose one clip holds each of its bones turned `kHeldYaw` about +Y.
class DrawingOnlyBones : public ::testing::Test {
protected:
    DrawingOnlyBones() {
        animation.set_pose_drawing_only_bones(false);
        SceneObject& zone = world.create_object("Zone", &bone("Hip"));
        zone.add<Zone>();
        zone.transform().set_local_position({0, 0, 1});
        world.create_object("Ear", &bone("Look")).add<MeshRenderer>();
        bone("Knee");
        bone("Skin").add<SkinnedMeshRenderer>();
        AnimationClip hold{.name = "Hold", .length = 1.0, .wrap = WrapMode::loop};
        for (const char* path : {"Hip", "Look", "Knee", "Skin"}) {
            BoneTrack track{.path = path};
            track.rotations = {{.time = 0.0, .rotation = euler(0, kHeldYaw, 0)}};
            hold.tracks.push_back(track);
        }
        player.add_clip(hold);
        player.play("Hold");
    }

    SceneObject& bone(const std::string& name) {
        if (SceneObject* b = figure.find_child(name)) return *b;
        return world.create_object(name, &figure);
    }
    bool posed(const std::string& name) {
        return angle_between(bone(name).transform().local_rotation(), euler(0, kHeldYaw, 0)) < 0.1f;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }

    World world;
    AnimationSystem& animation = world.add_subsystem<AnimationSystem>();
    SceneObject& figure = world.create_object("Figure");
    AnimationPlayer& player = figure.add<AnimationPlayer>();
};

TEST_F(DrawingOnlyBones, AreLeftAloneWhileNoFrameIsDrawnAndPosedWhileFramesAre) {
    struct Case {
        const char* bone;
        bool game_reads;  // something but drawing follows it
    };
    const Case cases[] = {{"Hip", true}, {"Look", false}, {"Knee", false}, {"Skin", false}};
    for (const bool drawn : {false, true}) {
        animation.set_pose_drawing_only_bones(drawn);
        for (const char* name : {"Hip", "Look", "Knee", "Skin"}) bone(name).transform().set_local_rotation(kIdentity);
        frames(1);
        for (const Case& c : cases)
            EXPECT_EQ(posed(c.bone), drawn || c.game_reads) << c.bone << (drawn ? ", frames drawn" : ", none drawn");
    }
}

TEST_F(DrawingOnlyBones, LeaveTheZonesMovingWithTheirClipsWhileNoFrameIsDrawn) {
    frames(1);
    // The hip turned 40 degrees to the right carries the zone a metre ahead of it along.
    const Vec3 zone = figure.find_child("Hip/Zone")->transform().position();
    EXPECT_NEAR(zone.x, std::sin(glm::radians(kHeldYaw)), 1e-4f);
    EXPECT_NEAR(zone.z, std::cos(glm::radians(kHeldYaw)), 1e-4f);
}

TEST_F(DrawingOnlyBones, TakeTheirPoseAgainFromTheFirstFrameDrawn) {
    frames(3);
    EXPECT_FALSE(posed("Look"));
    animation.set_pose_drawing_only_bones(true);
    frames(1);
    EXPECT_TRUE(posed("Look"));
}

TEST_F(DrawingOnlyBones, AreNoLongerSoOnceSomethingTheGameReadsHangsBelowThem) {
    frames(1);
    EXPECT_FALSE(posed("Knee"));
    world.create_object("Sensor", &bone("Knee")).add<Zone>();
    frames(1);
    EXPECT_TRUE(posed("Knee"));
    // And a part's own collider, say, on the ear.
    bone("Look").find_child("Ear")->add<Zone>();
    frames(1);
    EXPECT_TRUE(posed("Look"));
}

TEST_F(DrawingOnlyBones, ArePosedByAPlayerThatAnimatesOffScreen) {
    player.set_animate_off_screen(true);
    frames(1);
    for (const char* name : {"Hip", "Look", "Knee", "Skin"}) EXPECT_TRUE(posed(name)) << name;
}

}  // namespace
}  // namespace engine::testing
