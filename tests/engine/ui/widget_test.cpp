/*
 * Checks the bounds widgets put on their own values and how a button runs its click listeners.
 * Fill amounts, font sizes and texts are brought within limits as they are set, so what is read
 * back can differ from what was given. The button tests count calls to see which clicks get
 * through.
 */
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

class WidgetTest : public UiFixture {
protected:
    SceneObject& canvas = make_canvas("HUD");
};

TEST_F(WidgetTest, FillAmountStaysBetweenEmptyAndFull) {
    UiImage& bar = *make_widget("loadingimage", canvas, {0, 0, 200, 20}).get<UiImage>();
    bar.fill_method = FillMethod::horizontal;
    struct Case {
        // Infinity gives 0 although 1.5 gives 1: a value that is not finite counts as empty, not
        // as very large.
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1}, {-0.2f, 0}, {1, 1}, {std::nanf(""), 0},
                 {std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases) {
        bar.set_fill_amount(c.in);
        EXPECT_FLOAT_EQ(bar.fill_amount(), c.out) << "set " << c.in;
    }
    // A full bar that keeps growing stays full, and empties from there.
    bar.set_fill_amount(1);
    // Each sum is cut back to 1 before the next, so no excess of 0.02 builds up and taking off
    // 0.25 leaves exactly 0.75.
    for (int i = 0; i < 10; ++i) bar.set_fill_amount(bar.fill_amount() + 0.002f);
    bar.set_fill_amount(bar.fill_amount() - 0.25f);
    EXPECT_FLOAT_EQ(bar.fill_amount(), 0.75f);
}

TEST_F(WidgetTest, TextKeepsMarkupAndBoundsItsSize) {
    Text& label = world.create_object("loadingText", &canvas).add<Text>();
    label.set_text("<size=35>50%</size>");
    EXPECT_EQ(label.text(), "<size=35>50%</size>");
    label.set_font_size(0);
    EXPECT_EQ(label.font_size(), 1);
    label.set_font_size(5000);
    EXPECT_EQ(label.font_size(), Text::kMaxFontSize);
}

TEST_F(WidgetTest, OverlongTextIsCutWithoutSplittingACharacter) {
    Text& label = world.create_object("DlgBar_Text", &canvas).add<Text>();
    std::string text(Text::kMaxLength - 1, 'a');
    text += "\xE2\x80\xA6";  // a three-byte ellipsis across the limit
    log::Capture capture;
    label.set_text(text);
    // The text is two bytes over the limit. A plain cut would keep the first byte of the ellipsis,
    // so the whole character goes.
    EXPECT_EQ(label.text().size(), Text::kMaxLength - 1);
    EXPECT_TRUE(capture.contains("cut"));
}

TEST_F(WidgetTest, ListenersMayChangeTheListWhileTheEventRuns) {
    Button& b = make_button("Rate", canvas, {0, 0, 50, 50});
    int late = 0;
    // Declared before the lambda, which captures it by reference, since `listen` returns the id
    // only after the lambda exists.
    ListenerId self{};
    self = b.clicked.listen([&] {
        b.clicked.unlisten(self);
        // A listener added during an event waits for the next click. The adder removes itself, so
        // `late` goes 0, then 1.
        b.clicked.listen([&] { ++late; });
    });
    b.click();
    EXPECT_EQ(late, 0);
    b.click();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(clicks["Rate"], 2);
    b.clicked.clear_listeners();
    b.click();
    EXPECT_EQ(clicks["Rate"], 2);
}

TEST_F(WidgetTest, ANonInteractableButtonDoesNotClick) {
    Button& b = make_button("Next", canvas, {0, 0, 50, 50});
    b.set_interactable(false);
    EXPECT_FALSE(b.click());
    b.set_interactable(true);
    // Interactable is back on here, so the second refusal rests on the disabled component alone.
    b.set_enabled(false);
    EXPECT_FALSE(b.click());
    EXPECT_EQ(clicks["Next"], 0);
}

}  // namespace
}  // namespace engine::testing
