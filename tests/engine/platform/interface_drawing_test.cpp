/*
 * Draws canvases, labels, buttons, sliders and overlays in the fixture's 320 x 240 off-screen
 * window and reads single pixels or counts bright ones. A test builds widgets with the helpers,
 * calls frame(), which steps the world once and captures the picture, and then looks at points
 * given from the bottom-left corner. Text is judged by its ink, the bright pixels inside a
 * rectangle, because exact glyph shapes are not fixed here; those tests use a black background.
 * Pointer events go in through the desktop's controls in device pixels with y down, so their y is
 * flipped by hand.
 */
#include "tests/engine/platform/desktop_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using testing::near_color;
using testing::Pixel;
using testing::pixel_at;
using testing::pixel_at_screen_point;

const Color kBlue{0.1f, 0.2f, 0.9f, 1};
const Color kWhite{1, 1, 1, 1};

/// Widgets laid out in screen pixels on canvases over the scene.
class InterfaceDrawingTest : public DesktopTest {
protected:
    // Each call makes a separate canvas object, so a test can stack several and switch one off
    // without touching the rest.
    SceneObject& canvas(int sort_order = 0) {
        SceneObject& o = world.create_object("Canvas");
        o.add<Canvas>().sort_order = sort_order;
        return o;
    }
    SceneObject& widget(SceneObject& parent, Rect r, const std::string& name = "Widget") {
        SceneObject& o = world.create_object(name, &parent);
        o.add<UiTransform>().set_rect(r);
        return o;
    }
    UiImage& image(SceneObject& parent, Rect r, Color color) {
        auto& i = widget(parent, r, "Image").add<UiImage>();
        i.color = color;
        return i;
    }
    // Returns the component so that a test can still change its alignment, colour or style before
    // the frame is drawn.
    Text& label(SceneObject& parent, Rect r, std::string text, int size) {
        auto& t = widget(parent, r, "Label").add<Text>();
        t.set_text(std::move(text));
        t.set_font_size(size);
        t.color = kWhite;
        return t;
    }

    /// Bright pixels within `r` (screen pixels from the bottom-left corner), and their mean x.
    struct Ink {
        int count = 0;
        float mean_x = 0;
        // Start values that the first bright pixel replaces. With no ink they stay as they are and
        // their difference means nothing, so check `count` before using the span.
        int lowest = 1 << 30, highest = -1;
    };
    // Scans the rectangle's pixels without clipping it to the picture, so callers pass rectangles
    // that lie within the window.
    static Ink ink_in(const Image& image, Rect r) {
        Ink ink;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x) {
                const Pixel p = pixel_at_screen_point(image, {float(x), float(y)});
                // Counts a pixel from a channel sum of 450 out of 765. White passes, and so does
                // the overlay's yellow at about 255 + 255 + 51 = 561, while the faint edges of a
                // glyph do not.
                if (p.r + p.g + p.b < 450) continue;
                ++ink.count;
                ink.mean_x += float(x);
                ink.lowest = std::min(ink.lowest, y);
                ink.highest = std::max(ink.highest, y);
            }
        // Leaves the mean at 0 when nothing was found, rather than dividing by 0.
        if (ink.count) ink.mean_x /= float(ink.count);
        return ink;
    }
};

TEST_F(InterfaceDrawingTest, CanvasesDrawOverTheSceneInSortOrder) {
    box({0, 0, 6}, flat(kRed), {4, 4, 1});
    // Made before the canvas it must cover, so drawing in order of creation would put green on top
    // and fail.
    SceneObject& top = canvas(5);
    SceneObject& bottom = canvas(0);
    // Spans x 160..260 against the green image's 110..210, so x = 180 lies in both and x = 130 in
    // green alone.
    image(top, {160, 80, 100, 80}, kBlue);
    image(bottom, {110, 80, 100, 80}, kGreen);
    SceneObject& hidden = canvas(9);
    image(hidden, {0, 0, 40, 40}, kWhite);
    // This canvas has the highest sort order, so if it were drawn its white image would cover the
    // point (10, 10).
    hidden.get<Canvas>()->set_drawing(false);
    const Image image = frame("canvases.png");
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, {130, 120}), kGreen));
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, {180, 120}), kBlue));  // the later sort order wins
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, {160, 60}), kRed));   // the scene below
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, {10, 10}), kBackground));
}

TEST_F(InterfaceDrawingTest, FilledImagesShowOnlyTheirShare) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        Vec2 shown, hidden;  // points within the image, 0..1 from its bottom-left corner
    };
    // Each case names a point the fill must cover and one it must leave bare. A quarter clockwise
    // from the top is the upper right quadrant: (0.75, 0.75) is filled and (0.25, 0.75) is not.
    // The meaning of an origin depends on the method: 0 is the bottom for radial and the left for
    // horizontal.
    const Case cases[] = {
        {"a quarter clockwise from the top", FillMethod::radial, 2, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
        {"a quarter clockwise from the top, not below", FillMethod::radial, 2, 0.25f, {0.8f, 0.6f}, {0.75f, 0.25f}},
        {"half clockwise from the bottom", FillMethod::radial, 0, 0.5f, {0.25f, 0.3f}, {0.75f, 0.3f}},
        {"a third from the left", FillMethod::horizontal, 0, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
        {"a third from the right", FillMethod::horizontal, 1, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
        {"half from the top", FillMethod::vertical, 1, 0.5f, {0.5f, 0.8f}, {0.5f, 0.2f}},
    };
    SceneObject& c = canvas();
    const Rect r{110, 70, 100, 100};
    // One image serves all the cases, so the loop sets method, origin and amount afresh each time.
    UiImage& gauge = image(c, r, kWhite);
    for (const Case& k : cases) {
        gauge.fill_method = k.method;
        gauge.fill_origin = k.origin;
        gauge.set_fill_amount(k.amount);
        const Image image = frame();
        // Turns a share of the image into a screen point: (0.75, 0.75) becomes (110 + 75, 70 + 75)
        // = (185, 145).
        const auto at = [&](Vec2 local) { return pixel_at_screen_point(image, r.min() + local * r.size()); };
        EXPECT_TRUE(near_color(at(k.shown), kWhite)) << k.what << ": " << at(k.shown);
        EXPECT_TRUE(near_color(at(k.hidden), kBackground)) << k.what << ": " << at(k.hidden);
    }
}

TEST_F(InterfaceDrawingTest, LabelsWriteInsideTheirRectangleAsAligned) {
    camera->set_background({0, 0, 0, 1});
    SceneObject& c = canvas();
    // The labels fill y 150..190 and 60..100, which leaves the bands 110..140 and 200..240 free to
    // show stray ink.
    const Rect left_rect{20, 150, 280, 40}, right_rect{20, 60, 280, 40};
    label(c, left_rect, "HELLO", 28);
    label(c, right_rect, "HELLO", 28).alignment = TextAlignment::top_right;
    const Image image = frame("labels.png");
    const Ink left = ink_in(image, left_rect), right = ink_in(image, right_rect);
    EXPECT_GT(left.count, 40);
    EXPECT_GT(right.count, 40);
    // The same word at the same size differs only in its alignment, so the mean x of its ink shows
    // the shift.
    EXPECT_GT(right.mean_x - left.mean_x, 100.0f);
    // Nothing written between or around the two labels.
    EXPECT_EQ(ink_in(image, {0, 110, float(kWidth), 30}).count, 0);
    EXPECT_EQ(ink_in(image, {0, 200, float(kWidth), 40}).count, 0);
}

TEST_F(InterfaceDrawingTest, SizeMarkupWritesLargerGlyphs) {
    camera->set_background({0, 0, 0, 1});
    SceneObject& c = canvas();
    const Rect plain{20, 150, 280, 80}, marked{20, 20, 280, 80};
    label(c, plain, "Big", 16);
    label(c, marked, "<size=48>Big</size>", 16);
    const Image image = frame("rich_text.png");
    const Ink small = ink_in(image, plain), large = ink_in(image, marked);
    // Must stop the test when the small label is missing, as the span used below has no meaning
    // without ink.
    ASSERT_GT(small.count, 0);
    // 48 against 16 is three times the size; asking for more than twice leaves room for rounding
    // to whole pixels.
    EXPECT_GT(large.highest - large.lowest, 2 * (small.highest - small.lowest));
}

TEST_F(InterfaceDrawingTest, OverlayLabelsDrawOnTopCountingFromTheTop) {
    camera->set_background({0, 0, 0, 1});
    struct Score : Component {
        // The overlay counts y from the top: 10..50 there is 190..230 from the bottom, inside the
        // band checked below.
        void on_overlay() override { world().service<Overlay>().label({10, 10, 200, 40}, "Score 10", 24, {1, 1, 0.2f, 1}); }
    };
    world.create_object("Score").add<Score>();
    const Image image = frame("overlay.png");
    EXPECT_GT(ink_in(image, {0, float(kHeight) - 50, 220, 50}).count, 30);
    EXPECT_EQ(ink_in(image, {0, 0, float(kWidth), float(kHeight) - 60}).count, 0);
}

TEST_F(InterfaceDrawingTest, OutlinesAndShadowsShowDarkLettersOverADarkView) {
    camera->set_background({0, 0, 0, 1});
    SceneObject& c = canvas();
    const Color white{1, 1, 1, 1};
    struct Case {
        const char* what;
        TextEffect effect;
        Rect rect;
    } cases[] = {
        {"plain", TextEffect::none, {20, 130, 280, 50}},
        {"outlined", TextEffect::outline, {20, 70, 280, 50}},
        {"shadowed", TextEffect::shadow, {20, 10, 280, 50}},
    };
    // The letters are as black as the background, so any ink comes from the white outline or
    // shadow, and the plain label must show none.
    for (const Case& k : cases) {
        Text& t = label(c, k.rect, "HELLO", 28);
        t.color = {0, 0, 0, 1};
        t.style = {.effect = k.effect, .color = white, .distance = 2};
    }
    // The overlay's labels take a style too (distance in pixels).
    struct Score : Component {
        void on_overlay() override {
            world().service<Overlay>().label({.rect = {20, 10, 280, 40}, .text = "SCORE 10", .font_size = 24,
                                    .color = {0, 0, 0, 1}, .style = TextStyle::outlined({1, 1, 1, 1}, 2)});
        }
    };
    // Its label lies at y 190..230 from the bottom, above the highest of the three rectangles,
    // which ends at 180, so it adds nothing to their ink.
    world.create_object("Score").add<Score>();
    const Image image = frame("text_styles.png");
    const Ink plain = ink_in(image, cases[0].rect), outlined = ink_in(image, cases[1].rect),
              shadowed = ink_in(image, cases[2].rect);
    EXPECT_EQ(plain.count, 0);
    EXPECT_GT(outlined.count, 60);
    // One copy, down and to the right, shows less than a ring of eight.
    EXPECT_GT(shadowed.count, 20);
    EXPECT_LT(shadowed.count, outlined.count);
    EXPECT_GT(ink_in(image, {0, float(kHeight) - 55, float(kWidth), 55}).count, 40);
}

TEST_F(InterfaceDrawingTest, ButtonsLookPressedWhileHeldAndGreyWhenDisabled) {
    camera->set_background({0, 0, 0, 1});
    SceneObject& c = canvas();
    SceneObject& b = widget(c, {110, 70, 100, 100}, "PauseButton");
    b.add<UiImage>().color = kWhite;
    auto& button = b.add<Button>();
    int clicks = 0;
    button.clicked.listen([&] { ++clicks; });
    const Vec2 centre{160, 120};
    // Every call steps the world and draws a frame, so these readings have to stay in this order
    // among the events.
    const auto centre_red = [&] { return pixel_at_screen_point(frame(), centre).r; };
    const int normal = centre_red();
    // Device y counts from the top: 240 - 120 is 120 again, because the button's centre is halfway
    // up the window.
    desktop->controls().handle(DeviceEvent::mouse_down(MouseButton::left, {160, float(kHeight) - 120}));
    world.step(1.0 / 60.0);  // the press is read and routed in this frame
    const int pressed = centre_red();
    desktop->controls().handle(DeviceEvent::mouse_up(MouseButton::left, {160, float(kHeight) - 120}));
    const int released = centre_red();
    button.set_interactable(false);
    const int disabled = centre_red();
    // Holding, releasing and disabling add no further click to the one from the press.
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(normal, 245);
    EXPECT_NEAR(pressed, 184, 8);
    EXPECT_EQ(released, normal);
    // 255 * 0.62 * 0.55 cut to a whole number is 86, much darker than the pressed look.
    EXPECT_NEAR(disabled, int(255 * 0.62f * 0.55f), 8);
}

TEST_F(InterfaceDrawingTest, AButtonShowsAsABoxOnlyWhenItHasNoPictureOrLabelAtAll) {
    camera->set_background({0, 0, 0, 1});
    SceneObject& c = canvas();
    // A bare button still shows where it is; one whose picture is switched off (an icon not
    // loaded yet) shows nothing.
    widget(c, {20, 70, 100, 100}, "BareButton").add<Button>();
    SceneObject& hidden = widget(c, {180, 70, 100, 100}, "IconButton");
    // The image is switched off but still on the object, and that is enough to keep the button
    // from being drawn as a plain box.
    hidden.add<UiImage>().set_enabled(false);
    hidden.add<Button>();
    const Image image = frame("bare_and_hidden_buttons.png");
    EXPECT_GT(pixel_at_screen_point(image, {70, 120}).r, 200);
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, {230, 120}), {0, 0, 0, 1}))
        << pixel_at_screen_point(image, {230, 120});
}

TEST_F(InterfaceDrawingTest, SlidersShowTheirValue) {
    SceneObject& c = canvas();
    const Rect r{40, 100, 240, 30};
    auto& slider = widget(c, r, "ZoomSlider").add<Slider>();
    // x = 160 on a bar from 40 to 280. A value of 0.75 fills up to 220 and covers this point; 0.25
    // stops at 100 and leaves it empty.
    const Vec2 halfway{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    slider.set_value(0.75f);
    const Pixel filled = pixel_at_screen_point(frame("slider.png"), halfway);
    slider.set_value(0.25f);
    const Pixel empty = pixel_at_screen_point(frame(), halfway);
    // The knob sits where the fill ends: 40 + 240 * 0.25 = 100.
    const Pixel knob = pixel_at_screen_point(frame(), {r.x + r.width * 0.25f, halfway.y});
    EXPECT_GT(filled.r, 180) << filled;
    EXPECT_LT(empty.r, 60) << empty;
    EXPECT_GT(knob.r, 240) << knob;
}

TEST_F(InterfaceDrawingTest, TurnedWidgetsTurnAboutTheirPivot) {
    SceneObject& c = canvas();
    // A 200 x 40 bar centred at (160, 120), turned a quarter about its centre.
    SceneObject& bar = world.create_object("Bar", &c);
    auto& t = bar.add<UiTransform>();
    // Both anchors sit at the parent's bottom-left corner, so the offset is a plain screen
    // position and the extra size is the whole size.
    t.anchor_min = t.anchor_max = {0, 0};
    t.offset = {160, 120};
    t.extra_size = {200, 40};
    bar.add<UiImage>().color = kWhite;
    // Lying flat the bar covers x 60..260 and y 100..140; turned it covers x 140..180 and y
    // 20..220. So (160, 200) is white only after the turn, and (240, 120) only without it.
    bar.transform().set_local_euler_angles({0, 0, 90});
    const Image image = frame("turned_widget.png");
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, {160, 200}), kWhite));
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, {240, 120}), kBackground));
}

TEST_F(InterfaceDrawingTest, TheTouchFireZoneShowsOnceAFingerTouched) {
    const Rect zone = desktop->controls().fire_zone();
    // Read before any finger event, as the picture without the zone to compare with.
    const Pixel before = pixel_at_screen_point(frame(), zone.center());
    // The touch is in the window's top-left corner, as it is the touch itself that brings the zone
    // into view.
    desktop->controls().handle(DeviceEvent::finger_down(1, {10, 10}));
    const Pixel after = pixel_at_screen_point(frame("fire_zone.png"), zone.center());
    EXPECT_TRUE(near_color(before, kBackground));
    EXPECT_GT(after.r, before.r + 30);
}

/// An eyepiece's picture: opaque `paint` (white by default: its image's colour tints it) round a
/// see-through disc of `radius` texels in its middle.
std::shared_ptr<Sprite> eyepiece(int width, int height, float radius, Color paint = {1, 1, 1, 1}) {
    auto texture = std::make_shared<Texture>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Measured from the texel's centre to the picture's centre, so the disc is even on all
            // sides for even sizes.
            const float dx = float(x) + 0.5f - float(width) * 0.5f, dy = float(y) + 0.5f - float(height) * 0.5f;
            uint8_t* p = &texture->pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            // The paint goes into see-through texels too, so mixing neighbours at the rim changes
            // the alpha and not the colour.
            p[0] = uint8_t(std::lround(paint.r * 255)), p[1] = uint8_t(std::lround(paint.g * 255));
            p[2] = uint8_t(std::lround(paint.b * 255));
            p[3] = std::sqrt(dx * dx + dy * dy) < radius ? 0 : 255;
        }
    // The pixels were written directly, so the revision is raised by hand to mark the change.
    ++texture->revision;
    return std::make_shared<Sprite>(Sprite::whole(std::move(texture), 100.0f));
}

TEST_F(InterfaceDrawingTest, AnEyepieceOverTheWholeScreenShowsTheSceneThroughItsOpeningAsWithoutIt) {
    // A blurred red wall with a green post in the middle: the blur reads pixels well beyond the
    // opening's rim.
    box({0, 0, 8}, flat(kRed), {30, 30, 1});
    box({0, 0, 6}, flat(kGreen), {0.5f, 3, 0.5f});
    // Post and wall stand 6 and 8 units away while the focus is at 1 with a narrow range, so both
    // are out of focus. The fixture's camera_look hands this component to the drawing.
    auto& blur = camera->object().add<effects::BlurFocus>();
    blur.MaxBlur = 12;
    blur.FocusDistance = 1;
    blur.FocusRange = 0.1f;
    blur.Falloff = 0.5f;
    // Taken before any eyepiece exists; it is the reference for every case, as nothing in the
    // scene moves.
    const Image bare = frame();
    // A picture of 80 x 60 texels over 400 x 300 pixels: five pixels a texel, the opening 80
    // pixels round the screen's centre.
    const Vec2 centre{kWidth / 2, kHeight / 2};
    // All within the 80-pixel opening and three of them close to its rim: two at 76 pixels from
    // the centre, and (53, -53) at about 75.
    const Vec2 inside[] = {centre, centre + Vec2{-76, 0}, centre + Vec2{0, 76}, centre + Vec2{53, -53}};
    // The point (314, 234). The large rectangle reaches (360, 270) and covers it; the short one
    // ends at (310, 230) and does not.
    const Vec2 corner{kWidth - 6, kHeight - 6};
    struct Case {
        const char* what;
        Rect rect;
        float alpha;
        float scale;
        float corner_shows;  // how much of the bare scene the screen's corner shows
        Color paint = {1, 1, 1, 1};
    };
    // Shrunk to half size toward its corner, the large picture covers only x -40..160 and y
    // -30..120, so the tested points and the screen's corner all show the bare scene.
    const Case cases[] = {
        {"an opaque eyepiece", {-40, -30, 400, 300}, 1.0f, 1.0f, 0.0f},
        {"a half see-through eyepiece", {-40, -30, 400, 300}, 0.5f, 1.0f, 0.5f},
        {"an eyepiece shrunk to half its size, toward its bottom-left corner", {-40, -30, 400, 300}, 1.0f, 0.5f, 1.0f},
        {"an eyepiece short of the screen's corner", {10, 10, 300, 220}, 1.0f, 1.0f, 1.0f},
        {"an eyepiece painted green, tinted white", {-40, -30, 400, 300}, 1.0f, 1.0f, 0.0f, kGreen},
    };
    for (const Case& k : cases) {
        SceneObject& c = canvas();
        SceneObject& cover = widget(c, k.rect, "Eyepiece");
        cover.transform().set_local_scale({k.scale, k.scale, 1});
        auto& picture = cover.add<UiImage>();
        // Keeps five pixels a texel in both sizes: 400 / 80 and 300 / 60. The opening is then 16 *
        // 5 = 80 pixels in radius and centred on the screen either way.
        picture.set_sprite(k.rect.width == 400 ? eyepiece(80, 60, 16, k.paint) : eyepiece(60, 44, 16, k.paint));
        // Tells the green paint from the default white one. White paint takes its black from the
        // image's colour, while green paint is tinted white so that the texture's own colour
        // shows.
        const bool painted = k.paint.g != 1.0f || k.paint.r != 1.0f;
        picture.color = painted ? Color{1, 1, 1, k.alpha} : Color{0, 0, 0, k.alpha};
        const Image seen = frame();
        for (Vec2 at : inside) {
            const Pixel want = pixel_at_screen_point(bare, at), got = pixel_at_screen_point(seen, at);
            // A small difference is allowed for rounding, but a blur that picked up the eyepiece's
            // colour near the rim would go beyond it.
            EXPECT_LE(difference(got, want), 3) << k.what << " at " << at.x << ", " << at.y << ": " << got << " for " << want;
        }
        const Pixel scene = pixel_at_screen_point(bare, corner), got = pixel_at_screen_point(seen, corner);
        const Color ink = painted ? k.paint : Color{0, 0, 0, 1};
        // Mixes the bare scene and the eyepiece's ink by their shares: at alpha 0.5 over black
        // each channel is half of the scene's.
        const Color want{float(scene.r) / 255.0f * k.corner_shows + ink.r * (1 - k.corner_shows),
                         float(scene.g) / 255.0f * k.corner_shows + ink.g * (1 - k.corner_shows),
                         float(scene.b) / 255.0f * k.corner_shows + ink.b * (1 - k.corner_shows), 1};
        EXPECT_TRUE(near_color(got, want, 3)) << k.what << ": " << got;
        // Takes this eyepiece out of the picture, or the next case would be drawn together with
        // it.
        c.set_active(false);
    }
}

TEST_F(InterfaceDrawingTest, LongLabelsWrapAtSpacesWithinTheirWidth) {
    camera->set_background({0, 0, 0, 1});
    SceneObject& c = canvas();
    // Much too narrow for six words at size 20, while any single word of the text is short enough
    // to stand on a line.
    const Rect narrow{40, 20, 80, 200};
    label(c, narrow, "one two three four five six", 20);
    const Image image = frame("wrapped_label.png");
    const Ink ink = ink_in(image, narrow);
    EXPECT_GT(ink.highest - ink.lowest, 45) << "three lines or more";
    // Looks from two pixels right of the label, x = 122, to the window's edge over its full
    // height, where a line that failed to wrap would leave ink.
    EXPECT_EQ(ink_in(image, {narrow.x + narrow.width + 2, 0, float(kWidth) - narrow.x - narrow.width - 2, float(kHeight)}).count, 0);
}

}  // namespace
}  // namespace engine
