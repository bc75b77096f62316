/*
 * Feeds device events to DesktopControls and checks what the game then sees through Input, the
 * interface's widgets and the pointer's state. A test hands events over with send(), advances the
 * world with step() and reads the axes, keys and buttons of that frame, so events sent before one
 * step() count together. The fixture captures the pointer by default, which makes mouse look and
 * fire wait for a first click; FreePointerTest turns that off so mouse tests can act at once.
 * Events use device pixels with y down while widgets are laid out with y up, and device() converts
 * between the two.
 */
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Kind = DeviceEvent::Kind;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kScreenHeight = 600;

// Any kind other than key_down makes a key_up.
DeviceEvent key(Kind kind, Key k) { return kind == Kind::key_down ? DeviceEvent::key_down(k) : DeviceEvent::key_up(k); }
/// `p` in device pixels: from the top-left corner, y down.
DeviceEvent mouse(Kind kind, Vec2 p, MouseButton b = MouseButton::left) {
    return kind == Kind::mouse_down ? DeviceEvent::mouse_down(b, p) : DeviceEvent::mouse_up(b, p);
}
// The default place is the middle of the 800 x 600 screen, which neither the fixture's button nor
// its slider covers.
DeviceEvent motion(Vec2 by, Vec2 at = {400, 300}) { return DeviceEvent::mouse_motion(at, by); }
// `by` is used by a motion alone; a kind that is neither down nor up is taken as a motion.
DeviceEvent finger(Kind kind, int64_t id, Vec2 p, Vec2 by = {0, 0}) {
    if (kind == Kind::finger_down) return DeviceEvent::finger_down(id, p);
    if (kind == Kind::finger_up) return DeviceEvent::finger_up(id, p);
    return DeviceEvent::finger_motion(id, p, by);
}
/// A device point over the screen point `p` (from the bottom-left corner).
Vec2 device(Vec2 screen_point) { return {screen_point.x, float(kScreenHeight) - screen_point.y}; }

/// A world whose controls come from the desktop's device mapping, with an interface of a
/// button, a slider and (when asked) an on-screen fire button.
class DesktopControlsTest : public ::testing::Test {
protected:
    explicit DesktopControlsTest(ControlSettings settings = {}) {
        // The height must stay the one device() flips with, or pointer events would land on the
        // wrong widgets.
        world.add_subsystem<Screen>().set_size(800, kScreenHeight);
        auto source = std::make_unique<DesktopControls>(world, settings);
        // Taken before the move below, which hands the source over and leaves `source` empty.
        controls = source.get();
        install_presentation(world, std::move(source));
        SceneObject& hud = world.create_object("HUD");
        hud.add<Canvas>();
        button = &widget(hud, "PauseButton", {20, 500, 100, 60}).add<Button>();
        button->clicked.listen([this] { ++clicks; });
        slider = &widget(hud, "ZoomSlider", {200, 20, 400, 40}).add<Slider>();
    }

    SceneObject& widget(SceneObject& parent, const std::string& name, Rect r) {
        SceneObject& o = world.create_object(name, &parent);
        o.add<UiTransform>().set_rect(r);
        o.add<UiImage>();
        return o;
    }

    Input& in() { return world.service<Input>(); }
    void step() { world.step(kFrame); }
    void send(const DeviceEvent& e) { controls->handle(e); }

    // Owns what the three pointers below refer to, so they are good for as long as the world
    // lives.
    World world;
    DesktopControls* controls = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    int clicks = 0;
};

ControlSettings free_pointer() {
    ControlSettings s;
    s.capture_pointer = false;
    return s;
}

class FreePointerTest : public DesktopControlsTest {
protected:
    FreePointerTest() : DesktopControlsTest(free_pointer()) {}
};

TEST_F(DesktopControlsTest, KeysDriveTheMovementAxes) {
    struct Case {
        std::vector<Key> held;
        float horizontal, vertical;
    };
    // Opposite keys cancel, so A and D give 0, and two keys for one direction do not add up: W
    // with Up gives 1, not 2.
    const Case cases[] = {
        {{Key::w}, 0, 1},       {{Key::s}, 0, -1},          {{Key::a}, -1, 0},
        {{Key::d}, 1, 0},       {{Key::up, Key::right}, 1, 1}, {{Key::down, Key::left}, -1, -1},
        {{Key::a, Key::d}, 0, 0}, {{Key::w, Key::up}, 0, 1},
    };
    for (const Case& c : cases) {
        for (Key k : c.held) send(key(Kind::key_down, k));
        step();
        EXPECT_EQ(in().axis("Horizontal"), c.horizontal);
        EXPECT_EQ(in().axis("Vertical"), c.vertical);
        // Letting go and stepping brings both axes back to 0, so that one case does not leak into
        // the next.
        for (Key k : c.held) send(key(Kind::key_up, k));
        step();
        EXPECT_EQ(in().axis("Horizontal"), 0.0f);
        EXPECT_EQ(in().axis("Vertical"), 0.0f);
    }
}

TEST_F(DesktopControlsTest, KeysOfTheBindingPassThroughWithTheirEdges) {
    for (Key k : {Key::left_shift, Key::r, Key::q, Key::z, Key::x, Key::c, Key::v, Key::escape}) {
        send(key(Kind::key_down, k));
        step();
        EXPECT_TRUE(in().key_down(k)) << key_name(k);
        EXPECT_TRUE(in().key(k));
        // The second step ends the key_down edge while key() stays true until the release.
        step();
        EXPECT_FALSE(in().key_down(k));
        EXPECT_TRUE(in().key(k)) << "still held";
        send(key(Kind::key_up, k));
        step();
        EXPECT_TRUE(in().key_up(k));
    }
    // A key tapped within one frame is still seen going down.
    send(key(Kind::key_down, Key::r));
    send(key(Kind::key_up, Key::r));
    step();
    EXPECT_TRUE(in().key_down(Key::r));
}

TEST_F(DesktopControlsTest, SpaceHoldsJump) {
    send(key(Kind::key_down, Key::space));
    step();
    EXPECT_TRUE(in().button_down("Jump"));
    step();
    EXPECT_TRUE(in().button("Jump"));
    send(key(Kind::key_up, Key::space));
    step();
    EXPECT_TRUE(in().button_up("Jump"));
}

TEST_F(FreePointerTest, MouseMovementFeedsTheLookAxesForOneFrame) {
    // Motions within a frame add up at 0.1 a pixel: 10 + 5 gives 1.5 across, and -4 in device
    // pixels gives +0.4, as the axis counts upward.
    send(motion({10, -4}));
    send(motion({5, 0}));
    step();
    EXPECT_FLOAT_EQ(in().axis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(in().axis("Mouse Y"), 0.4f);  // moved up the screen
    step();
    EXPECT_EQ(in().axis("Mouse X"), 0.0f);
    EXPECT_EQ(in().axis("Mouse Y"), 0.0f);
}

TEST_F(FreePointerTest, TheWheelFeedsTheScrollAxis) {
    // A turn of the wheel counts 0.1 a notch, sign kept: -2 gives -0.2.
    send(DeviceEvent::wheel_turn(-2));
    step();
    EXPECT_FLOAT_EQ(in().axis("Mouse ScrollWheel"), -0.2f);
    step();
    EXPECT_EQ(in().axis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(FreePointerTest, TheButtonsHoldFire1AndFire2) {
    send(mouse(Kind::mouse_down, {400, 300}));
    send(mouse(Kind::mouse_down, {400, 300}, MouseButton::right));
    step();
    EXPECT_TRUE(in().button_down("Fire1"));
    EXPECT_TRUE(in().button_down("Fire2"));
    step();
    EXPECT_TRUE(in().button("Fire1"));
    send(mouse(Kind::mouse_up, {400, 300}));
    send(mouse(Kind::mouse_up, {400, 300}, MouseButton::right));
    step();
    EXPECT_TRUE(in().button_up("Fire1"));
    EXPECT_TRUE(in().button_up("Fire2"));
    // A click inside one frame still fires once.
    send(mouse(Kind::mouse_down, {400, 300}));
    send(mouse(Kind::mouse_up, {400, 300}));
    step();
    EXPECT_TRUE(in().button_down("Fire1"));
    // The release is held back to this step, so a game that polls once a frame sees the down and
    // the up edge in separate frames.
    step();
    EXPECT_TRUE(in().button_up("Fire1"));
}

TEST_F(DesktopControlsTest, AClickOutsideTheInterfaceTakesThePointerAndEscapeGivesItBack) {
    // Sent while the pointer is still free, so it is dropped; the same motion after the capture
    // gives 1.0.
    send(motion({10, 0}));
    send(mouse(Kind::mouse_down, {400, 300}));
    send(mouse(Kind::mouse_up, {400, 300}));
    step();
    EXPECT_TRUE(controls->pointer_captured());
    EXPECT_FALSE(in().button("Fire1")) << "the first click only takes the pointer";
    EXPECT_EQ(in().axis("Mouse X"), 0.0f) << "a free pointer does not look";
    send(motion({10, 0}));
    send(mouse(Kind::mouse_down, {400, 300}));
    step();
    EXPECT_TRUE(in().button_down("Fire1"));
    EXPECT_FLOAT_EQ(in().axis("Mouse X"), 1.0f);
    send(mouse(Kind::mouse_up, {400, 300}));
    send(key(Kind::key_down, Key::escape));
    step();
    EXPECT_FALSE(controls->pointer_captured());
    EXPECT_TRUE(in().key_down(Key::escape)) << "Escape is still the game's back key";
}

TEST_F(DesktopControlsTest, ClicksOnTheInterfaceTapItAndFireNothing) {
    // The middle of PauseButton, which spans 20..120 across and 500..560 up; in device pixels it
    // is (70, 70).
    const Vec2 on_button = device({70, 530});
    send(mouse(Kind::mouse_down, on_button));
    step();
    // The mouse button is still down here, so the click counts on the press and not on the
    // release.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(in().button("Fire1"));
    EXPECT_FALSE(controls->pointer_captured());
    EXPECT_EQ(controls->pressed_control(), button);
    send(mouse(Kind::mouse_up, on_button));
    step();
    EXPECT_EQ(controls->pressed_control(), nullptr);
    // A disabled button still stops the pointer: it neither clicks nor becomes the pressed
    // control, yet the press goes no further to Fire1.
    button->set_interactable(false);
    send(mouse(Kind::mouse_down, on_button));
    step();
    EXPECT_EQ(clicks, 1) << "a disabled button takes no click";
    EXPECT_EQ(controls->pressed_control(), nullptr);
    EXPECT_FALSE(in().button("Fire1")) << "but still covers what lies below";
}

TEST_F(DesktopControlsTest, AButtonIsHeldWhileTheMouseButtonOrTheFingerStaysDownOnIt) {
    int presses = 0, releases = 0;
    button->pressed.listen([&] { ++presses; });
    button->released.listen([&] { ++releases; });
    const Vec2 on_button = device({70, 530});

    send(mouse(Kind::mouse_down, on_button));
    step();
    // A second frame with the mouse button down must not report another press.
    step();
    EXPECT_TRUE(button->held());
    EXPECT_EQ(presses, 1);
    // x = 270 is well past the button's right edge at 120.
    send(motion({200, 0}, device({270, 530})));  // slides off
    step();
    EXPECT_FALSE(button->held());
    send(mouse(Kind::mouse_up, device({270, 530})));
    step();
    // Sliding off and then letting the mouse button go make one release between them, not two.
    EXPECT_EQ(releases, 1);

    send(finger(Kind::finger_down, 4, on_button));
    step();
    EXPECT_TRUE(button->held());
    send(finger(Kind::finger_motion, 4, device({75, 525}), {5, 5}));
    step();
    EXPECT_TRUE(button->held()) << "moving on it keeps it held";
    send(finger(Kind::finger_up, 4, device({75, 525})));
    step();
    EXPECT_FALSE(button->held());

    send(finger(Kind::finger_down, 5, on_button));
    step();
    // No finger_up follows for finger 5, so losing focus has to end the hold by itself.
    send(DeviceEvent::of(Kind::focus_lost));
    step();
    EXPECT_FALSE(button->held()) << "losing focus lets go";
    // One press and one release each for the mouse, finger 4 and finger 5.
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(releases, 3);
}

TEST_F(DesktopControlsTest, AHeldSliderFollowsThePointer) {
    // The slider spans x 200..600, so 300 gives (300 - 200) / 400 = 0.25 and 500 gives 0.75; 790
    // lies past the end and is held to 1.
    send(mouse(Kind::mouse_down, device({300, 40})));
    step();
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    send(motion({100, 0}, device({500, 40})));
    step();
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    send(motion({300, 300}, device({790, 400})));  // off the slider, still held
    step();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    send(mouse(Kind::mouse_up, device({790, 400})));
    // Passes back over the slider after the release, where a control that was still held would
    // drop to 0.25.
    send(motion({-300, 0}, device({300, 40})));
    step();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "let go, it stays";
}

TEST_F(DesktopControlsTest, TouchDragsLookAndTapsReachTheInterface) {
    // A finger looks without any capture, at 0.15 a pixel: 20 across gives 3.0, and 10 down the
    // screen gives -1.5.
    send(finger(Kind::finger_down, 7, device({400, 300})));
    send(finger(Kind::finger_motion, 7, device({420, 290}), {20, 10}));
    step();
    EXPECT_FLOAT_EQ(in().axis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(in().axis("Mouse Y"), -1.5f);
    EXPECT_FALSE(in().button("Fire1"));
    send(finger(Kind::finger_up, 7, device({420, 290})));
    // Lands on PauseButton in the same frame in which finger 7 lifts, so the tap must be told from
    // the drag by the finger's id.
    send(finger(Kind::finger_down, 8, device({70, 530})));
    step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(in().axis("Mouse X"), 0.0f);
    EXPECT_TRUE(controls->touch_seen());
}

TEST_F(DesktopControlsTest, AFingerOnTheFireZoneHoldsFire1UntilItLifts) {
    const Vec2 zone = device(controls->fire_zone().center());
    send(finger(Kind::finger_down, 1, zone));
    send(finger(Kind::finger_down, 2, device({400, 300})));
    step();
    EXPECT_TRUE(in().button_down("Fire1"));
    // Finger 2 moves and lifts within one frame: its motion still counts, and its lift must not
    // end the fire that finger 1 holds.
    send(finger(Kind::finger_motion, 2, device({410, 300}), {10, 0}));
    send(finger(Kind::finger_up, 2, device({410, 300})));
    step();
    EXPECT_TRUE(in().button("Fire1")) << "the other finger looks meanwhile";
    EXPECT_GT(in().axis("Mouse X"), 0.0f);
    send(finger(Kind::finger_up, 1, zone));
    step();
    EXPECT_TRUE(in().button_up("Fire1"));
}

TEST_F(DesktopControlsTest, AFireButtonInTheSceneReplacesTheFireZone) {
    // This widget has a transform and an image but no Button component, and it still takes over
    // the firing.
    SceneObject& fire = widget(*world.scene().find("HUD"), "FireButton", {650, 150, 120, 120});
    (void)fire;
    send(finger(Kind::finger_down, 1, device(controls->fire_zone().center())));
    step();
    EXPECT_FALSE(in().button("Fire1")) << "the zone gives way to the scene's button";
    send(finger(Kind::finger_up, 1, device(controls->fire_zone().center())));
    // A point within the new widget, which spans 650..770 across and 150..270 up.
    send(finger(Kind::finger_down, 2, device({700, 200})));
    step();
    EXPECT_TRUE(in().button_down("Fire1"));
}

TEST_F(FreePointerTest, LosingFocusLetsGoOfEverything) {
    send(key(Kind::key_down, Key::w));
    send(mouse(Kind::mouse_down, {400, 300}));
    // Fire1 now has two holders, the mouse button and a finger, and losing focus has to drop both.
    send(finger(Kind::finger_down, 3, device(controls->fire_zone().center())));
    step();
    // Without this check the test could pass merely because nothing was ever held.
    ASSERT_TRUE(in().button("Fire1"));
    send(DeviceEvent::of(Kind::focus_lost));
    step();
    EXPECT_FALSE(in().button("Fire1"));
    EXPECT_FALSE(in().key(Key::w));
    EXPECT_EQ(in().axis("Vertical"), 0.0f);
}

TEST_F(DesktopControlsTest, QuitIsRemembered) {
    EXPECT_FALSE(controls->quit_requested());
    // There is no step() after this: handle() notes the request at once.
    send(DeviceEvent::of(Kind::quit));
    EXPECT_TRUE(controls->quit_requested());
}

}  // namespace
}  // namespace engine
