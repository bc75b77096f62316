#include "engine/audio/audio.hpp"
#include "engine/input/input.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace engine::testing {
namespace {

class InputTest : public UiFixture {
protected:
    // Must stay above controls: members are initialised in order of declaration, and controls is
    // taken from this one. The world belongs to the base fixture, so it exists already.
    Input& in = install_presentation(world);
    ProgrammaticInput& controls = *in.programmatic();
};

TEST_F(InputTest, AxesReadWhatWasSetAndZeroOtherwise) {
    controls.set_axis("Mouse X", 0.5f);
    controls.set_axis("Vertical", -1);
    world.step(kFrame);
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), -1);
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0);
    controls.set_axis("Mouse X", 0);
    // Starts before the bad value is set, because the refusal is logged by the call itself or by
    // the step after it.
    log::Capture capture;
    // A value that is not a number is refused and the axis keeps its last good value, here -1.
    controls.set_axis("Vertical", std::nanf(""));
    world.step(kFrame);
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), -1);
    EXPECT_TRUE(capture.contains("refused"));
}

// The four frames read: down and held, held only, up and no longer held, then nothing. Each edge
// lasts a single frame while the held state spans frames.
TEST_F(InputTest, HeldButtonsGoDownOnceAndUpOnce) {
    controls.hold("Fire1");
    world.step(kFrame);
    EXPECT_TRUE(in.button("Fire1"));
    EXPECT_TRUE(in.button_down("Fire1"));
    world.step(kFrame);
    EXPECT_TRUE(in.button("Fire1"));
    EXPECT_FALSE(in.button_down("Fire1"));
    controls.release("Fire1");
    world.step(kFrame);
    EXPECT_FALSE(in.button("Fire1"));
    EXPECT_TRUE(in.button_up("Fire1"));
    world.step(kFrame);
    EXPECT_FALSE(in.button_up("Fire1"));
}

// A press needs no release. Frames 1 and 2 each have their own press, so both read as down
// although the button was already held in frame 1; a down edge therefore cannot be found by
// comparing held states alone. Frame 3 has no press and reads as up.
TEST_F(InputTest, APressLastsOneFrame) {
    controls.press("Fire2");
    world.step(kFrame);
    EXPECT_TRUE(in.button_down("Fire2"));
    EXPECT_TRUE(in.button("Fire2"));
    controls.press("Fire2");  // pressed again at once: down again
    world.step(kFrame);
    EXPECT_TRUE(in.button_down("Fire2"));
    world.step(kFrame);
    EXPECT_FALSE(in.button("Fire2"));
    EXPECT_TRUE(in.button_up("Fire2"));
}

TEST_F(InputTest, KeysHaveTheSameEdges) {
    controls.hold_key(Key::left_shift);
    // Pressed rather than held, so it goes up by itself in the second frame while the shift key
    // stays down until it is released.
    controls.press_key(Key::r);
    world.step(kFrame);
    EXPECT_TRUE(in.key(Key::left_shift));
    EXPECT_TRUE(in.key_down(Key::left_shift));
    EXPECT_TRUE(in.key_down(Key::r));
    EXPECT_FALSE(in.key_down(Key::q));
    world.step(kFrame);
    EXPECT_FALSE(in.key_down(Key::left_shift));
    EXPECT_TRUE(in.key_up(Key::r));
    controls.release_key(Key::left_shift);
    world.step(kFrame);
    EXPECT_TRUE(in.key_up(Key::left_shift));
    EXPECT_FALSE(in.key(Key::left_shift));
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    // Casting each index to a key relies on the keys being numbered from 0 without gaps up to
    // kKeyCount.
    for (int i = 0; i < kKeyCount; ++i) EXPECT_EQ(key_from_name(key_name(Key(i))), Key(i));
    // A second name for a key that the loop above already covers under its own name.
    EXPECT_EQ(key_from_name("Back"), Key::escape);
    // A name that belongs to no key gives an empty optional, not some default key.
    EXPECT_EQ(key_from_name("Shift"), std::nullopt);
    // The count is not a key: it must neither throw nor read as held.
    controls.hold_key(Key::count_);
    world.step(kFrame);
    EXPECT_FALSE(in.key(Key::count_));
}

TEST_F(InputTest, TapsAndClicksReachTheInterfaceInTheInputPhase) {
    SceneObject& hud = make_canvas("HUD");
    make_button("PauseButton", hud, {1180, 620, 100, 100});
    make_button("Play", hud, {0, 0, 100, 100});
    // The point lies inside PauseButton, which spans 1180 to 1280 across and 620 to 720 up, and
    // outside Play. The click below goes by name and needs no point.
    controls.tap({1200, 650});
    controls.click("Play");
    world.step(kFrame);
    EXPECT_EQ(clicks["PauseButton"], 1);
    EXPECT_EQ(clicks["Play"], 1);
    ASSERT_EQ(in.taps().size(), 1u);
    world.step(kFrame);
    // Taps last one frame, and the unchanged click count shows that the same tap is not delivered
    // twice.
    EXPECT_TRUE(in.taps().empty());
    EXPECT_EQ(clicks["PauseButton"], 1);

    // The tap still appears in taps() for the game to read, but is no longer routed to the button
    // beneath it.
    in.deliver_to_interface = false;
    controls.tap({1200, 650});
    world.step(kFrame);
    EXPECT_EQ(clicks["PauseButton"], 1);
    EXPECT_EQ(in.taps().size(), 1u);
}

TEST_F(InputTest, AHeldPointerHoldsAButtonFromFrameToFrame) {
    SceneObject& hud = make_canvas("HUD");
    Button& breath = make_button("HoldBreathButton", hud, {60, 200, 120, 120});
    int pressed = 0, released = 0;
    breath.pressed.listen([&] { ++pressed; });
    breath.released.listen([&] { ++released; });
    // The button spans 60 to 180 across and 200 to 320 up, so the pointer lands on it. Two steps
    // with the pointer down must still give one pressed event.
    controls.hold_pointer(3, {100, 250});
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_TRUE(breath.held());
    EXPECT_EQ(in.pointer_holds().held_by(3), &breath);
    EXPECT_EQ(pressed, 1);
    controls.release_pointer(3);
    world.step(kFrame);
    EXPECT_EQ(released, 1);

    // Off the interface, every held button lets go.
    controls.hold_pointer(3, {100, 250});
    world.step(kFrame);
    // The pointer itself stays down; it is the switch alone that makes the button fire its second
    // released event.
    in.deliver_to_interface = false;
    world.step(kFrame);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(pressed, 2);
}

TEST_F(InputTest, PointersAtNonFinitePointsOrBeyondTheLimitAreRefused) {
    log::Capture capture;
    controls.hold_pointer(1, {std::nanf(""), 10});
    // Puts down two pointers more than the limit, so the last two are refused.
    for (int64_t id = 100; id < 100 + int64_t(ProgrammaticInput::kMaxPointers) + 2; ++id)
        controls.hold_pointer(id, {10, 10});
    controls.hold_pointer(100, {20, 20});  // one already down may still move
    InputFrame frame;
    // Polls the source directly, without a world step, to look at the raw frame it hands over.
    controls.poll({}, frame);
    EXPECT_EQ(frame.pointers.size(), ProgrammaticInput::kMaxPointers);
    // The pointer refused for its non-finite point also took no place, since the frame is filled
    // to the limit by the others.
    EXPECT_FALSE(frame.pointers.contains(1));
    EXPECT_EQ(frame.pointers.at(100), Vec2(20, 20));
    EXPECT_TRUE(capture.contains("non-finite"));
    EXPECT_TRUE(capture.contains("are down already"));
}

TEST_F(InputTest, AButtonOrKeyStandingForAControlActsOnlyWhileTheControlTakesInput) {
    SceneObject& hud = make_canvas("HUD");
    Button& fire = make_button("FireButton", hud, {1100, 100, 150, 150});
    in.stand_in("Fire1", "FireButton");
    in.stand_in(Key::r, "ReloadButton");  // no such control here: the key acts as ever
    in.stand_in("Fire2", "ZoomButton");
    make_button("ZoomButton", hud, {900, 100, 100, 100});
    struct Case {
        const char* what;
        std::function<void()> set;
        bool acts;
    };
    const std::vector<Case> cases = {
        {"shown", [&] {}, true},
        {"hidden", [&] { fire.object().set_active(false); }, false},
        {"disabled", [&] { fire.set_enabled(false); }, false},
        {"not interactable", [&] { fire.set_interactable(false); }, false},
        {"its canvas not drawing", [&] { hud.get<Canvas>()->set_drawing(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four switches are turned back on before each case turns one off, so no case inherits
        // the state of the one before.
        fire.object().set_active(true);
        fire.set_enabled(true);
        fire.set_interactable(true);
        hud.get<Canvas>()->set_drawing(true);
        c.set();
        controls.hold("Fire1");
        controls.press("Fire2");
        controls.hold_key(Key::r);
        world.step(kFrame);
        EXPECT_EQ(in.button("Fire1"), c.acts);
        EXPECT_EQ(in.button_down("Fire1"), c.acts);
        // ZoomButton shares only the canvas with FireButton, so the canvas case is the one that
        // silences Fire2 too. The string_view makes this a comparison of text, not of pointers.
        EXPECT_EQ(in.button_down("Fire2"), c.what != std::string_view("its canvas not drawing"))
            << "another control's stand-in";
        EXPECT_TRUE(in.key(Key::r));
        // Letting go and stepping once more gives the next case a fresh down edge to look for.
        controls.release("Fire1");
        controls.release_key(Key::r);
        world.step(kFrame);
    }
}

// The stand-in keeps the canvases it found above its control: each change of them, made after a
// frame has read it, counts from the next frame on.
TEST_F(InputTest, AStandInFollowsTheCanvasesAboveItsControlAsTheyChange) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& hud, SceneObject& panel, Button& fire)> change;
        bool acts;
    };
    const std::vector<Case> cases = {
        {"nothing changes", [](SceneObject&, SceneObject&, Button&) {}, true},
        {"its panel gets a canvas that does not draw",
         [](SceneObject&, SceneObject& panel, Button&) { panel.add<Canvas>().set_drawing(false); }, false},
        {"its canvas is destroyed",
         [this](SceneObject& hud, SceneObject&, Button&) { world.destroy(*hud.get<Canvas>()); }, false},
        {"it moves under a canvas that does not draw",
         [this](SceneObject&, SceneObject&, Button& fire) {
             SceneObject& other = make_canvas("Other");
             other.get<Canvas>()->set_drawing(false);
             fire.object().set_parent(&other);
         }, false},
        {"it moves out of every canvas",
         [](SceneObject&, SceneObject&, Button& fire) { fire.object().set_parent(nullptr); }, false},
        {"its canvas stops drawing", [](SceneObject& hud, SceneObject&, Button&) {
             hud.get<Canvas>()->set_drawing(false);
         }, false},
    };
    in.stand_in("Fire1", "FireButton");
    // The button is listed beside its canvas object because two cases move it out from under that
    // object. Handles are kept since a case may have ended the life of what they refer to, which
    // the loop tests before destroying.
    std::vector<Handle<SceneObject>> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case's objects go, so the stand-in finds this case's button by its name.
        for (const Handle<SceneObject>& h : made)
            if (h) world.destroy(*h);
        // Separates the removal of the former objects from the making of new ones with the same
        // names.
        world.step(kFrame);
        SceneObject& hud = make_canvas("HUD");
        SceneObject& panel = make_widget("Panel", hud, {1000, 0, 400, 300});
        Button& fire = make_button("FireButton", panel, {1100, 100, 150, 150});
        made = {Handle<SceneObject>(hud), Handle<SceneObject>(fire.object())};
        controls.hold("Fire1");
        world.step(kFrame);
        // Each case must start from a button that acts; otherwise a false reading after the change
        // would prove nothing.
        ASSERT_TRUE(in.button("Fire1"));
        c.change(hud, panel, fire);
        world.step(kFrame);
        EXPECT_EQ(in.button("Fire1"), c.acts);
    }
}

TEST_F(InputTest, AStandInReadsTheControlItsObjectHasNow) {
    SceneObject& hud = make_canvas("HUD");
    // Keeps the object, not its Button, because the component is destroyed and replaced several
    // times below while the object and its name remain.
    SceneObject& place = make_button("FireButton", hud, {1100, 100, 150, 150}).object();
    in.stand_in("Fire1", "FireButton");
    auto fire_held_through = [&] {
        controls.hold("Fire1");
        world.step(kFrame);
        return in.button("Fire1");
    };
    ASSERT_TRUE(fire_held_through());
    // Its button replaced by one that takes no input, then by none at all, then by a usable one.
    world.destroy(*place.get<Button>());
    world.step(kFrame);
    place.add<Button>().set_interactable(false);
    EXPECT_FALSE(fire_held_through());
    world.destroy(*place.get<Button>());
    // An object of that name without a Button blocks the input, unlike a name that no object has,
    // where the input acts as ever.
    EXPECT_FALSE(fire_held_through());
    place.add<Button>();
    EXPECT_TRUE(fire_held_through());
}

TEST_F(InputTest, AClickMayReachEveryPresentationSubsystem) {
    SceneObject& hud = make_canvas("HUD");
    Button& sound = make_button("SoundSwitch", hud, {0, 0, 100, 100});
    sound.clicked.listen([this] {
        world.service<Audio>().set_paused(true);
        world.service<Overlay>().label({0, 0, 10, 10}, "paused");
        world.service<RenderSettings>().set_fog(false);
    });
    // Audio has to be in the world before the tap is routed, so that the handler finds it during
    // the input phase and need not add it.
    const std::size_t before = world.find_service<Audio>() ? 1 : 0;
    controls.tap({50, 50});
    world.step(kFrame);
    EXPECT_EQ(before, 1u);
    EXPECT_TRUE(world.service<Audio>().paused());
}

// Builds its world by hand instead of using the fixture, so that Screen and Audio start out absent
// and any that appear must have come from routing the tap.
TEST(InputPhaseTest, RoutingATapAddsNoSubsystemMidPhase) {
    World world;  // no screen yet: taps use the default screen size
    Input& in = world.add_subsystem<Input>();
    SceneObject& canvas = world.create_object("HUD");
    canvas.add<Canvas>();
    SceneObject& button = world.create_object("Mute", &canvas);
    button.add<UiTransform>().set_rect({0, 0, 100, 100});
    AudioSource& music = button.add<AudioSource>();
    int clicks = 0;
    button.add<Button>().clicked.listen([&] {
        ++clicks;
        music.set_enabled(false);  // stops its sound: must not make the audio subsystem here
    });
    in.programmatic()->tap({50, 50});
    world.step(kFrame);
    EXPECT_EQ(clicks, 1);
    // The lookup returns null for a subsystem the world does not have, so these two lines show
    // that the step added neither.
    EXPECT_EQ(world.find_service<Screen>(), nullptr);
    EXPECT_EQ(world.find_service<Audio>(), nullptr);
}

}  // namespace
}  // namespace engine::testing
