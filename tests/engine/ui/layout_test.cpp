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
        return world.create_object(std::move(name), &parent).add<UiTransform>();
    }
};

TEST_F(LayoutTest, AnchorsPivotAndOffsetPlaceTheRectangle) {
    UiTransform& centred = add("Crosshair", canvas);
    expect_rect(centred.screen_rect(), {590, 310, 100, 100});

    UiTransform& corner = add("PauseButton", canvas);
    corner.anchor_min = corner.anchor_max = corner.pivot = {1, 1};
    corner.offset = {-20, -20};
    corner.extra_size = {200, 50};
    expect_rect(corner.screen_rect(), {1060, 650, 200, 50});

    UiTransform& bar = add("TopBar", canvas);
    bar.anchor_min = {0, 1};
    bar.anchor_max = {1, 1};
    bar.pivot = {0.5f, 1};
    bar.extra_size = {-40, 60};
    expect_rect(bar.screen_rect(), {20, 660, 1240, 60});
}

TEST_F(LayoutTest, ChildrenLayOutInTheirParentsRectangle) {
    UiTransform& panel = add("pausedPanel", canvas);
    panel.set_rect({100, 100, 400, 300});
    UiTransform& inset = add("Frame", panel.object());
    inset.stretch();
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
    expect_rect(full.screen_rect(), {0, 0, 1280, 720});
}

}  // namespace
}  // namespace engine::testing
