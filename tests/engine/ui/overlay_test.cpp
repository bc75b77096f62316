/*
 * Checks that overlay labels last a single frame and that one frame holds a limited number of
 * them. A component draws its labels from the overlay callback while the world steps, and the test
 * then reads the list the Overlay service holds after that step. A label stays in the list only
 * while an enabled component draws it again in each step.
 */
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

/// Draws a score line and, while asked, a centred distance line, as overlay code does.
class ScoreOverlay : public Component {
public:
    bool show_distance = false;
    void on_overlay() override {
        Overlay& o = world().service<Overlay>();
        o.label({20, 20, 300, 40}, "SCORE 150", 35, {0, 0, 0, 1}, TextAlignment::middle_left);
        if (!show_distance) return;
        const Vec2 size = world().service<Screen>().size();
        // On the fixture's 1280 x 720 screen the centre is (640, 360), so this 300 x 100 box
        // starts at (490, 310).
        o.label({size.x * 0.5f - 150, size.y * 0.5f - 50, 300, 100}, "120 M.\n+50", 35,
                {0, 0, 0, 1}, TextAlignment::middle_center);
    }
};

TEST_F(UiFixture, OverlayLabelsLastOneFrame) {
    world.add_subsystem<Overlay>();
    ScoreOverlay& score = world.create_object("ScoreManager").add<ScoreOverlay>();
    world.step(kFrame);
    ASSERT_EQ(world.service<Overlay>().labels().size(), 1u);
    const OverlayLabel& line = world.service<Overlay>().labels().front();
    EXPECT_EQ(line.text, "SCORE 150");
    EXPECT_EQ(line.rect, (Rect{20, 20, 300, 40}));
    EXPECT_EQ(line.font_size, 35);
    EXPECT_EQ(line.alignment, TextAlignment::middle_left);

    score.show_distance = true;
    world.step(kFrame);
    ASSERT_EQ(world.service<Overlay>().labels().size(), 2u);
    // The search takes part of a label's text, and this piece spans the line break in "120
    // M.\n+50".
    const OverlayLabel* distance = world.service<Overlay>().find("M.\n+");
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->rect, (Rect{490, 310, 300, 100}));

    score.set_enabled(false);
    world.step(kFrame);
    EXPECT_TRUE(world.service<Overlay>().labels().empty());
}

TEST_F(UiFixture, OverlayKeepsABoundedNumberOfLabels) {
    Overlay& o = world.add_subsystem<Overlay>();
    log::Capture capture;
    // No step runs inside the loop, so all the labels fall in one frame; the ten past the limit
    // share one log message.
    for (std::size_t i = 0; i < Overlay::kMaxLabels + 10; ++i) o.label({0, 0, 1, 1}, "x");
    EXPECT_EQ(o.labels().size(), Overlay::kMaxLabels);
    EXPECT_EQ(capture.count("labels in a frame"), 1);
}

}  // namespace
}  // namespace engine::testing
