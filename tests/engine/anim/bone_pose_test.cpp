#include "engine/anim/anim.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A clip that holds bone "Hip/Leg" at `x` metres along +X and turned `yaw` degrees.
AnimationClip holding(std::string name, float x, float yaw, WrapMode wrap = WrapMode::loop) {
    BoneTrack t{.path = "Hip/Leg"};
    t.positions = {{.time = 0.0, .position = {x, 0, 0}}};
    t.rotations = {{.time = 0.0, .rotation = euler(0, yaw, 0)}};
    return {.name = std::move(name), .length = 1.0, .wrap = wrap, .tracks = {t}};
}

/// A figure: a root with a player and the bone "Hip/Leg" below it.
class BonePoseTest : public ::testing::Test {
protected:
    BonePoseTest() {
        world.add_subsystem<AnimationSystem>();
        world.create_object("Hip", &figure);
        leg.set_parent(figure.find_child("Hip"));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    float leg_x() const { return leg.transform().local_position().x; }
    float leg_yaw() const { return euler_angles(leg.transform().local_rotation()).y; }

    World world;
    SceneObject& figure = world.create_object("Figure");
    SceneObject& leg = world.create_object("Leg");
    AnimationPlayer& player = figure.add<AnimationPlayer>();
};

TEST_F(BonePoseTest, APlayingClipMovesItsBoneEveryFrame) {
    BoneTrack swing{.path = "Hip/Leg"};
    swing.rotations = {{.time = 0.0, .rotation = euler(-30, 0, 0)}, {.time = 0.5, .rotation = euler(30, 0, 0)},
                       {.time = 1.0, .rotation = euler(-30, 0, 0)}};
    player.add_clip({.name = "Walk", .length = 1.0, .wrap = WrapMode::loop, .tracks = {swing}});
    player.play("Walk");
    const auto pitched = [&](float degrees) { return angle_between(leg.transform().local_rotation(), euler(degrees, 0, 0)); };
    frames(15);  // 0.25 s: half way up the swing
    EXPECT_NEAR(pitched(0), 0.0f, 0.1f);
    frames(15);
    EXPECT_NEAR(pitched(30), 0.0f, 0.1f);
    // The world pose follows the local one (a cached world pose must see the change).
    EXPECT_NEAR(angle_between(leg.transform().rotation(), euler(30, 0, 0)), 0.0f, 0.1f);
    frames(30);
    EXPECT_NEAR(pitched(-30), 0.0f, 0.1f);
}

TEST_F(BonePoseTest, ACrossFadeBlendsFromTheOldPoseToTheNewOverItsTime) {
    player.add_clip(holding("Stand", 0.0f, 0.0f));
    player.add_clip(holding("Step", 1.0f, 60.0f));
    player.play("Stand");
    frames(2);
    ASSERT_FLOAT_EQ(leg_x(), 0.0f);

    player.cross_fade("Step", 0.2);
    frames(1);  // no pop: one frame of a 0.2 s fade moves a twelfth of the way
    EXPECT_NEAR(leg_x(), 1.0f / 12.0f, 1e-3f);
    frames(5);  // half way, by position and by angle
    EXPECT_NEAR(leg_x(), 0.5f, 1e-3f);
    EXPECT_NEAR(leg_yaw(), 30.0f, 0.1f);
    frames(7);
    EXPECT_FLOAT_EQ(leg_x(), 1.0f);
    EXPECT_NEAR(leg_yaw(), 60.0f, 0.05f);
}

TEST_F(BonePoseTest, AClipFadingInFromNothingEasesTheBoneFromWhereItStood) {
    leg.transform().set_local_position({-1, 0, 0});
    player.add_clip(holding("Step", 1.0f, 0.0f));
    player.cross_fade("Step", 0.2);
    frames(1);
    EXPECT_GT(leg_x(), -1.0f);
    EXPECT_LT(leg_x(), -0.5f);
    frames(12);
    EXPECT_FLOAT_EQ(leg_x(), 1.0f);
}

TEST_F(BonePoseTest, AClipPlayedOnceShowsItsLastKeyAndTheBoneStaysThere) {
    BoneTrack fall{.path = "Hip/Leg", .positions = {{.time = 0.0, .position = {0, 0, 0}},
                                                     {.time = 0.5, .position = {0, -1, 0}}}};
    player.add_clip({.name = "Fall", .length = 0.5, .wrap = WrapMode::once, .tracks = {fall}});
    player.play("Fall");
    frames(40);
    EXPECT_FALSE(player.is_playing("Fall"));
    EXPECT_FLOAT_EQ(leg.transform().local_position().y, -1.0f);
}

TEST_F(BonePoseTest, BonesNoPlayingClipMovesKeepTheirPose) {
    player.add_clip(holding("Step", 1.0f, 0.0f));
    player.add_clip({.name = "Blink", .length = 1.0, .wrap = WrapMode::loop});
    player.play("Step");
    frames(1);
    player.play("Blink");
    leg.transform().set_local_position({5, 0, 0});
    frames(3);
    EXPECT_FLOAT_EQ(leg_x(), 5.0f);
}

TEST_F(BonePoseTest, ABoneThatIsNotThereIsReportedOnceAndTheOthersStillMove) {
    log::Capture capture;
    BoneTrack tail{.path = "Hip/Tail", .positions = {{.time = 0.0, .position = {0, 2, 0}}}};
    AnimationClip walk = holding("Walk", 1.0f, 0.0f);
    walk.tracks.push_back(tail);
    AnimationClip run = holding("Run", 1.0f, 0.0f);
    run.tracks.push_back(tail);
    player.add_clip(walk);
    player.add_clip(run);
    player.play("Walk");
    frames(10);
    player.cross_fade("Run", 0.1);
    frames(10);
    EXPECT_FLOAT_EQ(leg_x(), 1.0f);
    EXPECT_EQ(capture.count("moves bone 'Hip/Tail', which is not below it"), 1);
    EXPECT_EQ(player.missing_bones(), std::vector<std::string>{"Hip/Tail"});
}

TEST_F(BonePoseTest, AFigureDestroyedBeforeItsFirstPoseIsNotPosedAndMissesNoBones) {
    // Swapped for another in the frame it is switched on: its bones are queued for destruction
    // with it.
    log::Capture capture;
    player.add_clip(holding("Walk", 1.0f, 0.0f));
    player.play("Walk");
    figure.set_active(false);
    frames(1);
    figure.set_active(true);
    world.destroy(figure);
    frames(1);
    EXPECT_EQ(capture.count("which is not below it"), 0);
}

TEST_F(BonePoseTest, AnimatorRulesPickTheClipByItsParameters) {
    auto& animator = figure.add<Animator>();
    for (const char* clip : {"Idle", "Walk", "Run", "Fall", "Attack"}) player.add_clip({.name = clip, .length = 1.0});
    player.state("Idle")->set_wrap_mode(WrapMode::loop);
    player.state("Walk")->set_wrap_mode(WrapMode::loop);
    player.state("Run")->set_wrap_mode(WrapMode::loop);
    player.state("Fall")->set_wrap_mode(WrapMode::clamp_forever);
    player.state("Attack")->set_wrap_mode(WrapMode::once);
    animator.set_rules({{.clip = "Fall", .parameter = "Dead"},
                        {.clip = "Attack", .parameter = "Bite"},
                        {.clip = "Run", .parameter = "speed", .above = 4.0},
                        {.clip = "Walk", .parameter = "speed", .above = 0.2},
                        {.clip = "Idle"}});
    animator.declare(AnimatorParameter{"Bite", AnimatorParameterKind::trigger, 0.0});
    const auto settles_on = [&](const char* clip) {
        frames(40);  // past every fade and the end of a triggered clip
        return player.clip() == clip && player.is_playing(clip) && player.state(clip)->weight() == 1.0f;
    };
    EXPECT_TRUE(settles_on("Idle"));
    animator.set_float("speed", 1.5f);
    EXPECT_TRUE(settles_on("Walk"));
    animator.set_float("speed", 6.0f);
    EXPECT_TRUE(settles_on("Run"));

    // A trigger plays its clip through once, then the rules take over again.
    animator.set_trigger("Bite");
    frames(2);
    EXPECT_EQ(player.clip(), "Attack");
    EXPECT_FALSE(animator.is_trigger_set("Bite"));
    frames(40);  // not yet through its second
    EXPECT_EQ(player.clip(), "Attack");
    EXPECT_TRUE(settles_on("Run"));

    // A disabled animator leaves the player to whoever plays it.
    animator.set_enabled(false);
    player.play("Walk");
    animator.set_bool("Dead", true);
    EXPECT_TRUE(settles_on("Walk"));
    animator.set_enabled(true);
    EXPECT_TRUE(settles_on("Fall"));
}

}  // namespace
}  // namespace engine::testing
