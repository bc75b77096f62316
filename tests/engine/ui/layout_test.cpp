/*
 * Checks where widgets land on screen by setting anchors, pivots, sizes and canvas options and
 * comparing the computed rectangles with numbers worked out by hand. Layout runs from the screen
 * size through the canvas scale and the parent rectangles down to the widget. Positions are
 * measured from the bottom left with y going up, and the screen starts at 1280 by 720. Rectangles
 * are read straight after a change, without stepping the world, so they must reflect the current
 * settings at once.
 */
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

void expect_rect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

class LayoutTest : public UiFixture {
protected:
    SceneObject& canvas = make_canvas("HUD");
    UiTransform& add(std::string name, SceneObject& parent) {
        // The parent decides the rectangle the new widget is laid out in, so tests nest widgets by
        // passing another widget's object.
        return world.create_object(std::move(name), &parent).add<UiTransform>();
    }
};

TEST_F(LayoutTest, AnchorsPivotAndOffsetPlaceTheRectangle) {
    UiTransform& centred = add("Crosshair", canvas);
    // An untouched transform is 100 by 100 and centred: (1280 - 100) / 2 is 590 and (720 - 100) /
    // 2 is 310.
    expect_rect(centred.screen_rect(), {590, 310, 100, 100});

    UiTransform& corner = add("PauseButton", canvas);
    corner.anchor_min = corner.anchor_max = corner.pivot = {1, 1};
    corner.offset = {-20, -20};
    corner.extra_size = {200, 50};
    // The pivot at the top right corner is what sits 20 in from the screen's corner, so x is 1280
    // - 20 - 200 and y is 720 - 20 - 50.
    expect_rect(corner.screen_rect(), {1060, 650, 200, 50});

    UiTransform& bar = add("TopBar", canvas);
    bar.anchor_min = {0, 1};
    bar.anchor_max = {1, 1};
    bar.pivot = {0.5f, 1};
    // The size adds to the span between the anchors. Across, that span is 1280, so -40 leaves
    // 1240. Upwards the anchors coincide, so 60 is the whole height.
    bar.extra_size = {-40, 60};
    expect_rect(bar.screen_rect(), {20, 660, 1240, 60});
}

TEST_F(LayoutTest, ChildrenLayOutInTheirParentsRectangle) {
    UiTransform& panel = add("pausedPanel", canvas);
    panel.set_rect({100, 100, 400, 300});
    UiTransform& inset = add("Frame", panel.object());
    inset.stretch();
    // The negative size is split evenly by the centred pivot, 10 on each side, which moves the
    // corner from 100 to 110.
    inset.extra_size = {-20, -20};
    expect_rect(inset.screen_rect(), {110, 110, 380, 280});
    UiTransform& button = add("Resume", inset.object());
    button.set_rect({10, 20, 50, 30});
    expect_rect(button.screen_rect(), {120, 130, 50, 30});
    // A plain object in between passes its parent's rectangle on.
    SceneObject& group = world.create_object("Group", &panel.object());
    UiTransform& deep = add("Label", group);
    deep.stretch();
    expect_rect(deep.screen_rect(), {100, 100, 400, 300});
}

TEST_F(LayoutTest, AReferenceResolutionScalesTheCanvas) {
    Canvas& c = *canvas.get<Canvas>();
    UiTransform& w = add("Button", canvas);
    w.set_rect({10, 10, 100, 50});
    struct Case {
        Vec2 reference;
        float match;
        float scale;
    } cases[] = {{{640, 360}, 0.5f, 2.0f}, {{800, 600}, 0.0f, 1.6f}, {{800, 600}, 1.0f, 1.2f},
                 {{0, 0}, 0.5f, 1.0f}};
    for (const Case& k : cases) {
        c.reference_resolution = k.reference;
        c.height_weight = k.match;
        EXPECT_NEAR(c.scale_factor(), k.scale, 1e-4f);
        expect_rect(w.screen_rect(), {10 * k.scale, 10 * k.scale, 100 * k.scale, 50 * k.scale});
    }
    c.reference_resolution = {640, 360};
    UiTransform& full = add("Fader", canvas);
    full.stretch();
    // Stretching fills 640 by 360 canvas units, which the scale of 2 turns back into the full
    // screen in pixels.
    expect_rect(full.screen_rect(), {0, 0, 1280, 720});
}

TEST_F(LayoutTest, TheScaleStaysWithinTheCanvasLimits) {
    Canvas& c = *canvas.get<Canvas>();
    c.reference_resolution = {1280, 720};
    c.height_weight = 1.0f;
    struct Case {
        int width, height;
        float min_scale, max_scale;
        float scale;
    } cases[] = {
        {2560, 1440, 0, 0, 2.0f},        // no limits: the screen's height over the reference's
        {2560, 1440, 0, 1.5f, 1.5f},     // held at the most
        {640, 360, 0.75f, 0, 0.75f},     // held at the fewest
        {1560, 720, 0.75f, 1.5f, 1.0f},  // within them
        {2560, 1440, 2.5f, 1.5f, 2.5f},  // a most below the fewest is ignored
        {640, 360, -1, 0, 0.5f},         // a negative fewest is no limit
    };
    for (const Case& k : cases) {
        world.service<Screen>().set_size(k.width, k.height);
        c.min_scale = k.min_scale;
        c.max_scale = k.max_scale;
        EXPECT_NEAR(c.scale_factor(), k.scale, 1e-4f) << k.width << " x " << k.height;
        // The canvas measures itself in its own units, so a limited scale changes its size: at 1.5
        // a 2560 pixel width is about 1707 units.
        expect_rect(c.rect(), {0, 0, float(k.width) / k.scale, float(k.height) / k.scale});
    }
}

TEST_F(LayoutTest, AWidgetInTheSafeAreaAnchorsToItsCornerInsteadOfTheScreens) {
    Canvas& c = *canvas.get<Canvas>();
    c.reference_resolution = {1280, 720};
    c.height_weight = 1.0f;
    world.service<Screen>().set_size(2560, 1440);
    // A notch on the left and rounded corners along the bottom, in pixels.
    world.service<Screen>().set_safe_insets({.left = 120, .right = 40, .top = 0, .bottom = 30});
    // The scale is 1440 / 720 = 2, so the margins in pixels are halved in canvas units: 60 on the
    // left, 15 at the bottom, and (2560 - 160) / 2 = 1200 across.
    expect_rect(c.safe_rect(), {60, 15, 1200, 705});

    UiTransform& pause = add("PauseButton", canvas);
    pause.anchor_min = pause.anchor_max = pause.pivot = {0, 0};
    pause.offset = {10, 10};
    pause.extra_size = {80, 40};
    expect_rect(pause.screen_rect(), {20, 20, 160, 80});
    pause.in_safe_area = true;
    // The widget moves by the left and bottom margins, 120 and 30 pixels, and keeps its size and
    // its scaled offset of 20.
    expect_rect(pause.screen_rect(), {140, 50, 160, 80});

    // Its children lay out in its own rectangle, not in the safe area again.
    UiTransform& caption = add("Caption", pause.object());
    caption.stretch();
    expect_rect(caption.screen_rect(), {140, 50, 160, 80});

    // A stretched widget in the safe area covers all of it; one outside it the whole screen.
    UiTransform& bar = add("Bar", canvas);
    bar.stretch();
    expect_rect(bar.screen_rect(), {0, 0, 2560, 1440});
    bar.in_safe_area = true;
    expect_rect(bar.screen_rect(), {120, 30, 2400, 1410});
}

TEST_F(LayoutTest, SafeAreaMarginsThatDoNotFitShrinkInProportionAndBadOnesAreRefused) {
    Canvas& c = *canvas.get<Canvas>();
    world.service<Screen>().set_size(400, 300);
    world.service<Screen>().set_safe_insets({.left = 300, .right = 500, .top = 0, .bottom = 0});
    // The margins ask for 800 pixels of a 400 pixel width, so both are halved to 150 and 250. The
    // area keeps its place but has no width left.
    expect_rect(c.safe_rect(), {150, 0, 0, 300});

    log::Capture lines;
    world.service<Screen>().set_safe_insets({.left = -1, .right = 0, .top = 0, .bottom = 0});
    // A refused set changes nothing, so the earlier margins stay in force.
    EXPECT_EQ(world.service<Screen>().safe_insets().left, 300);
    EXPECT_TRUE(lines.contains("safe-area margins -1, 0, 0, 0 refused"));
    // Margins stay set across a resize (a rotation keeps the device's notch).
    world.service<Screen>().set_size(1200, 600);
    // The stored margins are the full 300 and 500, not the shrunken ones, and at 1200 wide they
    // fit and leave 400.
    expect_rect(c.safe_rect(), {300, 0, 400, 600});
}

}  // namespace
}  // namespace engine::testing
