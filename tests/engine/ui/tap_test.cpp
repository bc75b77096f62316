/*
 * Checks which widget a tap reaches when several overlap. Each test lays widgets on one or more
 * canvases, taps a point in the scene and reads the outcome from the returned widget or the counts
 * in `clicks`. Canvas sort order decides first, then hierarchy order, and the topmost widget that
 * catches taps hides what is below it even if it cannot react itself. A canvas that does not draw,
 * or an inactive object, lets the tap through.
 */
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

class TapTest : public UiFixture {
protected:
    // Built after the base class has made the world and before a test body runs, so this canvas
    // comes first in the hierarchy, at sort order 0.
    SceneObject& hud = make_canvas("HUD");
};

TEST_F(TapTest, TheLaterSiblingLiesOnTop) {
    make_button("Fire", hud, {100, 100, 200, 200});
    make_button("Zoom", hud, {150, 150, 200, 200});
    // On both axes Fire covers 100 to 300 and Zoom 150 to 350, so Zoom, made later, takes this
    // tap.
    ui_tap(world.scene(), {200, 200});  // inside both
    ui_tap(world.scene(), {120, 120});  // inside Fire only
    EXPECT_EQ(clicks["Zoom"], 1);
    EXPECT_EQ(clicks["Fire"], 1);
    EXPECT_EQ(ui_tap(world.scene(), {900, 600}), nullptr);
}

TEST_F(TapTest, AHigherSortOrderWinsOverHierarchyOrder) {
    SceneObject& panels = make_canvas("Panels", 5);
    make_button("Resume", panels, {0, 0, 400, 400});
    // Made later, so later in the hierarchy, but on a lower canvas.
    SceneObject& low = make_canvas("Controls", 0);
    make_button("Shoot", low, {0, 0, 400, 400});
    ui_tap(world.scene(), {50, 50});
    EXPECT_EQ(clicks["Resume"], 1);
    EXPECT_EQ(clicks["Shoot"], 0);
}

TEST_F(TapTest, ANonInteractableButtonIgnoresTapsAndHidesWhatIsBelow) {
    make_button("Fire", hud, {0, 0, 300, 300});
    Button& infra = make_button("infra_btn", hud, {0, 0, 100, 100});
    infra.set_interactable(false);
    EXPECT_EQ(ui_tap(world.scene(), {50, 50}), nullptr);
    EXPECT_EQ(clicks["infra_btn"], 0);
    // The disabled button swallows the tap: it returns null and does not pass it down to Fire.
    EXPECT_EQ(clicks["Fire"], 0);
    infra.set_interactable(true);
    EXPECT_EQ(ui_tap(world.scene(), {50, 50}), &infra);
    EXPECT_EQ(clicks["infra_btn"], 1);
}

TEST_F(TapTest, ACanvasThatDoesNotDrawTakesNoTaps) {
    SceneObject& controls = make_canvas("controllerObjects0", 1);
    make_button("Shoot", controls, {0, 0, 300, 300});
    // This canvas has sort order 0 against 1 for the other, so Shoot covers this button for as
    // long as its canvas draws.
    make_button("Under", hud, {0, 0, 300, 300});
    controls.get<Canvas>()->set_drawing(false);
    ui_tap(world.scene(), {10, 10});
    EXPECT_EQ(clicks["Shoot"], 0);
    EXPECT_EQ(clicks["Under"], 1);
    controls.get<Canvas>()->set_drawing(true);
    ui_tap(world.scene(), {10, 10});
    EXPECT_EQ(clicks["Shoot"], 1);
}

TEST_F(TapTest, ATapOnAButtonsLabelReachesTheButton) {
    Button& play = make_button("Play", hud, {0, 0, 200, 80});
    SceneObject& label = world.create_object("Text", &play.object());
    label.add<UiTransform>().stretch();
    label.add<Text>().set_text("PLAY");
    // The stretched label is the object actually hit; the tap then goes up to the button on its
    // parent.
    EXPECT_EQ(ui_object_at(world.scene(), {100, 40}), &label);
    EXPECT_EQ(ui_tap(world.scene(), {100, 40}), &play);
}

TEST_F(TapTest, PassiveImagesBlockOnlyWhenTheyCatchTaps) {
    make_button("Fire", hud, {0, 0, 300, 300});
    // A plain image with no button still blocks, because images catch taps by default.
    SceneObject& veil = make_widget("BloodImage", hud, {0, 0, 300, 300});
    ui_tap(world.scene(), {10, 10});
    EXPECT_EQ(clicks["Fire"], 0);
    veil.get<UiImage>()->catches_taps = false;
    ui_tap(world.scene(), {10, 10});
    EXPECT_EQ(clicks["Fire"], 1);
    veil.get<UiImage>()->catches_taps = true;
    // The image catches taps again, so only its inactive object explains why Fire gets the next
    // one.
    veil.set_active(false);
    ui_tap(world.scene(), {10, 10});
    EXPECT_EQ(clicks["Fire"], 2);
}

TEST_F(TapTest, PressingByNameClicksOnlyAButtonThatCanBeClicked) {
    SceneObject& paused = make_canvas("pausedPanel", 2);
    // Two buttons share the name. This one is made first but is inactive, so the search must go
    // past it to reach the other.
    Button& hidden = make_button("Resume", paused, {0, 0, 10, 10});
    paused.set_active(false);
    SceneObject& success = make_canvas("successPanel", 2);
    make_button("Resume", success, {0, 0, 10, 10});

    EXPECT_TRUE(ui_press(world.scene(), "Resume"));
    EXPECT_EQ(clicks["Resume"], 1);
    success.get<Canvas>()->set_drawing(false);
    log::Capture capture;
    EXPECT_FALSE(ui_press(world.scene(), "Resume"));
    EXPECT_FALSE(ui_press(world.scene(), "Missing"));
    EXPECT_TRUE(capture.contains("no button named \"Missing\""));
    paused.set_active(true);
    hidden.set_interactable(false);
    // Neither button qualifies now: one is not interactable and the other sits on a canvas that
    // does not draw.
    EXPECT_FALSE(ui_press(world.scene(), "Resume"));
    EXPECT_EQ(clicks["Resume"], 1);
}

}  // namespace
}  // namespace engine::testing
