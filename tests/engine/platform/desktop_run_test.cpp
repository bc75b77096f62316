/*
 * Runs whole worlds through run_desktop() in a small off-screen window and checks why each run
 * ended, how many frames it drew, what it wrote and what state it left the world in. The fixture
 * prepares a camera, a sliding red box and the options; a test then sets its own ending, such as
 * screenshots, a time limit or a keep_running callback, before it starts the run. Time advances a
 * sixtieth of a second a frame, which makes frame counts and the box's place exact enough to test.
 * The last tests cover pair_screenshots() alone, which needs no world.
 */
#include "engine/anim/anim.hpp"
#include "tests/engine/platform/desktop_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

std::vector<uint8_t> file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators copy the bytes as they are, whitespace included. A file that cannot
    // be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Moves to the right at a metre a second of game time.
struct Slide : Component {
    // Scaled by the frame's game time, so the distance covered depends on the time passed and not
    // on the number of frames.
    void on_frame() override { transform().translate({float(time().delta()), 0, 0}, Space::world); }
};

class DesktopRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        SceneObject& eye = world.create_object("Camera");
        eye.add<Camera>().set_clear_mode(ClearMode::solid);
        SceneObject& box = world.create_object("Box");
        // One unit left of the view's centre: at a metre a second the box's middle is near -0.75
        // after 0.25 s and near 0 after 1 s.
        box.transform().set_position({-1, 0, 6});
        auto& r = box.add<MeshRenderer>();
        r.set_mesh(Primitive::box);
        r.set_material(flat(kRed));
        box.add<Slide>();
        options.window.width = 160;
        options.window.height = 120;
        options.window.headless = true;
        options.sound = false;
    }
    World world;
    DesktopOptions options;
};

TEST_F(DesktopRunTest, AnOffScreenRunTakesEachScreenshotAtItsTimeThenEnds) {
    const auto early = testing::artefact_path("run_early.png"), late = testing::artefact_path("run_late.png");
    // A picture left by an earlier run could otherwise pass for a new one.
    std::filesystem::remove(early);
    std::filesystem::remove(late);
    // Listed with the later time first, to show that the files are written in order of time.
    options.screenshots = {{late, 1.0}, {early, 0.25}};
    const DesktopRun run = run_desktop(world, options);
    EXPECT_EQ(run.end, DesktopEnd::screenshots_taken) << run.error;
    ASSERT_EQ(run.written, (std::vector<std::filesystem::path>{early, late}));
    // Off screen a frame counts one sixtieth of a second, however long it took to draw.
    EXPECT_EQ(run.frames, 60u);
    EXPECT_NEAR(world.time().real_time(), 1.0, 1e-9);
    std::vector<Image> pictures;
    for (const auto& file : run.written) {
        auto decoded = decode_png(file_bytes(file));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded.value().width, 160);
        EXPECT_EQ(decoded.value().height, 120);
        pictures.push_back(std::move(decoded).value());
    }
    // The box moved between the two pictures: the centre turned red.
    EXPECT_FALSE(testing::near_color(testing::pixel_at(pictures[0], 80, 60), kRed, 20));
    EXPECT_TRUE(testing::near_color(testing::pixel_at(pictures[1], 80, 60), kRed, 20));
}

TEST_F(DesktopRunTest, TheRunEndsWhenAskedAndGivesTheWorldItsHeadlessBackendsBack) {
    int asked = 0;
    // The tenth call answers false and ten frames are counted, so the question comes after a frame
    // has run, not before it.
    options.keep_running = [&](World&) { return ++asked < 10; };
    const DesktopRun run = run_desktop(world, options);
    EXPECT_EQ(run.end, DesktopEnd::stopped);
    EXPECT_EQ(run.frames, 10u);
    // A programmatic source and a recorder are there again once the run is over.
    EXPECT_NE(world.service<Input>().programmatic(), nullptr);
    EXPECT_NE(world.service<Audio>().recorder(), nullptr);
    // The world goes on headless: drawing does nothing, stepping still works.
    world.step(1.0 / 60.0);
    EXPECT_EQ(world.time().frame_count(), 11u);
}

TEST_F(DesktopRunTest, AWindowPosesTheBonesOnlyDrawingFollowsWhileItIsOpen) {
    auto& animation = world.add_subsystem<AnimationSystem>();
    animation.set_pose_drawing_only_bones(false);  // as a session has it until a window opens
    SceneObject& figure = world.create_object("Figure");
    SceneObject& ear = world.create_object("Ear", &figure);
    ear.add<MeshRenderer>().set_mesh(Primitive::sphere);
    BoneTrack flap{.path = "Ear"};
    // A single key holds the ear at 40 degrees for the whole clip, so the check below does not
    // depend on the clip's time.
    flap.rotations = {{.time = 0.0, .rotation = euler(0, 40, 0)}};
    auto& player = figure.add<AnimationPlayer>();
    player.add_clip({.name = "Flap", .length = 1.0, .wrap = WrapMode::loop, .tracks = {flap}});
    player.play("Flap");
    bool posed_while_open = false;
    options.keep_running = [&](World& w) {
        // Overwritten on each call, so the last frame before the run ends decides what is checked.
        posed_while_open = w.service<AnimationSystem>().poses_drawing_only_bones();
        return w.time().frame_count() < 3;
    };
    EXPECT_EQ(run_desktop(world, options).end, DesktopEnd::stopped);
    EXPECT_TRUE(posed_while_open);
    EXPECT_LT(angle_between(ear.transform().local_rotation(), euler(0, 40, 0)), 0.1f);
    // Closed, the world goes on as it was before.
    EXPECT_FALSE(animation.poses_drawing_only_bones());
}

TEST_F(DesktopRunTest, ATimeLimitEndsTheRun) {
    // 0.5 s at 60 frames a second is 30 frames.
    options.max_seconds = 0.5;
    const DesktopRun run = run_desktop(world, options);
    EXPECT_EQ(run.end, DesktopEnd::time_limit);
    EXPECT_EQ(run.frames, 30u);
}

TEST_F(DesktopRunTest, AScreenshotThatCannotBeWrittenFailsTheRunWithItsReason) {
    // The file name is fine but its folder does not exist, so the failure comes from the writing.
    const auto nowhere = testing::artefact_path("no-such-folder") / "shot.png";
    options.screenshots = {{nowhere, 0.0}};
    const DesktopRun run = run_desktop(world, options);
    EXPECT_EQ(run.end, DesktopEnd::failed);
    EXPECT_NE(run.error.find("shot.png"), std::string::npos) << run.error;
    EXPECT_TRUE(run.written.empty());
}

TEST_F(DesktopRunTest, ARunDrivenByAScriptKeepsItsSource) {
    install_presentation(world).programmatic()->hold("Fire1");
    // Kept as an address: the run must leave this very object in place, not put an equal one
    // there.
    const InputSource* source = &world.service<Input>().source();
    options.device_controls = false;
    options.max_seconds = 0.1;
    run_desktop(world, options);
    EXPECT_EQ(&world.service<Input>().source(), source);
    EXPECT_TRUE(world.service<Input>().button("Fire1"));
}

TEST(ScreenshotRequestTest, FilesAndTimesPairInOrder) {
    auto paired = pair_screenshots({"a.png", "dir/b.png"}, {2.5, 0});
    ASSERT_TRUE(paired) << paired.error();
    ASSERT_EQ(paired.value().size(), 2u);
    EXPECT_EQ(paired.value()[0].file, "a.png");
    EXPECT_EQ(paired.value()[0].at_seconds, 2.5);
    EXPECT_EQ(paired.value()[1].at_seconds, 0.0);
    auto untimed = pair_screenshots({"a.png"}, {});
    ASSERT_TRUE(untimed);
    EXPECT_EQ(untimed.value()[0].at_seconds, 0.0) << "no time: the first frame";
}

TEST(ScreenshotRequestTest, BadPairsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> files;
        std::vector<double> times;
        const char* says;
    };
    // Covers the count, the name and the time. A time that is not a number compares false with
    // both ends of a range, so a test for too small or too large would not catch it by itself.
    const Case cases[] = {
        {{"a.png", "b.png"}, {1}, "one --at-seconds for each"},
        {{"a.jpg"}, {1}, "must end in .png"},
        {{".png"}, {1}, "must end in .png"},
        {{""}, {1}, "empty"},
        {{"a\n.png"}, {1}, "control character"},
        {{"a.png"}, {-1}, "outside"},
        {{"a.png"}, {std::nan("")}, "outside"},
        {{"a.png"}, {1e9}, "outside"},
    };
    for (const Case& c : cases) {
        auto paired = pair_screenshots(c.files, c.times);
        // Has to stop the test, since error() is read next and has a meaning only for a refusal.
        ASSERT_FALSE(paired) << c.says;
        EXPECT_NE(paired.error().find(c.says), std::string::npos) << paired.error();
    }
}

}  // namespace
}  // namespace engine
