/*
 * Checks how a slider keeps its value inside its range and when it tells its listeners. The
 * fixture puts one slider on a canvas and records each value its event sends in `changes`, so a
 * test can compare the final value and also the exact sequence of notifications. Range limits,
 * rounding and taps all act on the same stored value.
 */
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

class SliderTest : public UiFixture {
protected:
    SliderTest() {
        SceneObject& canvas = make_canvas("HUD");
        SceneObject& o = make_widget("mainSlider", canvas, {100, 50, 400, 40});
        slider = &o.add<Slider>();
        slider->value_changed.listen([this](float v) { changes.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValuesAreClampedIntoTheRange) {
    slider->set_max_value(4);
    struct Case {
        // No minimum is set here, so -1 ending at 0 relies on the default lower bound.
        float in, out;
    } cases[] = {{2.5f, 2.5f}, {-1, 0}, {9, 4}, {4, 4}, {0, 0}};
    for (const Case& c : cases) {
        slider->set_value(c.in);
        EXPECT_FLOAT_EQ(slider->value(), c.out) << "set " << c.in;
    }
    log::Capture capture;
    slider->set_value(std::nanf(""));
    // The last case left 0 in the slider, and the refused NaN must not replace it.
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_TRUE(capture.contains("refused"));
}

TEST_F(SliderTest, TheEventRunsOnlyWhenTheValueChanges) {
    slider->set_max_value(4);
    slider->set_value(2);
    slider->set_value(2);
    slider->set_value(7);
    slider->set_value(9);  // already at the maximum
    slider->set_value_silently(1);
    // Five calls give two events: 0 to 2, then 7 held at 4. The second 2 and the 9 change nothing,
    // and the silent call stores 1 without an event.
    EXPECT_EQ(changes, (std::vector<float>{2, 4}));
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

TEST_F(SliderTest, LoweringTheMaximumBelowTheValueMovesItAndTellsListeners) {
    slider->set_max_value(5);
    slider->set_value(4);
    changes.clear();
    slider->set_max_value(2);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    EXPECT_EQ(changes, (std::vector<float>{2}));
    slider->set_max_value(6);  // the value fits: nothing to tell
    EXPECT_EQ(changes.size(), 1u);
    // Raising the minimum works the same way from below: 2 no longer fits, so it becomes 3 and is
    // announced.
    slider->set_min_value(3);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_EQ(changes, (std::vector<float>{2, 3}));
}

TEST_F(SliderTest, WholeNumbersRoundTheValue) {
    slider->set_max_value(3);
    slider->set_value(1.9f);
    EXPECT_FLOAT_EQ(slider->value(), 1.9f);
    // Switching rounding on also rounds the value already held, and that counts as a change.
    slider->set_whole_numbers(true);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    slider->set_value(0.4f);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    slider->set_value(2.6f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_EQ(changes, (std::vector<float>{1.9f, 2, 0, 3}));
}

TEST_F(SliderTest, ATapMovesTheValueAlongTheWidth) {
    slider->set_max_value(4);
    slider->set_whole_numbers(true);
    // The slider starts at x 100 and is 400 wide, so this tap lies at 300 / 400 = 0.75 of the
    // width, and 0.75 * 4 = 3.
    EXPECT_EQ(ui_tap(world.scene(), {100 + 300, 70}), slider);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    slider->set_interactable(false);
    // The left edge would give 0, so a value still at 3 proves the tap was ignored.
    EXPECT_EQ(ui_tap(world.scene(), {100, 70}), nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 3);
}

TEST_F(SliderTest, SceneValuesAreBroughtIntoRangeWhenCreated) {
    SceneObject& canvas = make_canvas("Settings");
    SceneObject& o = make_widget("MySLider", canvas, {0, 0, 100, 20});
    o.set_active(false);
    Slider& s = o.add<Slider>();
    s.set_whole_numbers(true);
    s.set_max_value(5);
    s.set_value_silently(5);
    s.set_max_value(2);
    o.set_active(true);
    EXPECT_FLOAT_EQ(s.value(), 2);
}

}  // namespace
}  // namespace engine::testing
