// Buttons held down by pointers: pressed by the first pointer that goes down on them, released
// when the last one goes up or slides off, or when the button stops taking input.
#include "tests/engine/ui/ui_fixture.hpp"

#include <functional>

namespace engine::testing {
namespace {

// A hold is tied to a pointer's id from one frame to the next, so the two ids have to differ.
constexpr int64_t kMouse = -1;
constexpr int64_t kFinger = 7;

/// The counts of presses and releases by button name. A base ahead of the fixture, so they
/// outlive its world: the world's teardown releases buttons still held.
struct HoldCounts {
    std::map<std::string, int> presses, releases;
};

class HoldTest : protected HoldCounts, public UiFixture {
protected:
    /// A button counting its presses and releases in `presses[name]` and `releases[name]`.
    Button& make_hold_button(const std::string& name, SceneObject& parent, Rect rect) {
        Button& b = make_button(name, parent, rect);
        // The name is captured by copy, as the listener outlives this call. The counters are
        // reached through the fixture.
        b.pressed.listen([this, name] { ++presses[name]; });
        b.released.listen([this, name] { ++releases[name]; });
        return b;
    }
    /// One frame of the pointers, as the input phase hands them over.
    void pointers(const PointerPoints& down) { holds.update(world.scene(), down); }

    // Declared ahead of the button, which is created under it. The holds come last and so are
    // destroyed before the world in the base.
    SceneObject& canvas = make_canvas("Controls");
    Button& breath = make_hold_button("HoldBreathButton", canvas, {100, 100, 200, 100});
    PointerHolds holds;
};

TEST_F(HoldTest, APointerHoldsTheButtonFromDownToUp) {
    pointers({{kMouse, {150, 150}}});
    EXPECT_EQ(presses["HoldBreathButton"], 1);
    EXPECT_TRUE(breath.held());
    EXPECT_EQ(holds.held_by(kMouse), &breath);
    // The button covers x from 100 to 300 and y from 100 to 200, so the last point is just inside
    // its far corner. Moving within the button keeps the hold.
    for (const Vec2 p : {Vec2{150, 150}, Vec2{160, 140}, Vec2{299, 199}}) pointers({{kMouse, p}});
    EXPECT_EQ(presses["HoldBreathButton"], 1) << "held, not pressed again";
    EXPECT_EQ(releases["HoldBreathButton"], 0);

    pointers({});
    EXPECT_EQ(releases["HoldBreathButton"], 1);
    EXPECT_FALSE(breath.held());
    EXPECT_EQ(clicks["HoldBreathButton"], 0) << "holding is not clicking";
    pointers({});
    EXPECT_EQ(releases["HoldBreathButton"], 1);
}

TEST_F(HoldTest, TheLastOfTwoPointersReleasesIt) {
    pointers({{kMouse, {150, 150}}});
    pointers({{kMouse, {150, 150}}, {kFinger, {250, 120}}});
    // The mouse, which pressed the button, goes up while the finger stays. The hold passes to the
    // remaining pointer without a second press or an early release.
    pointers({{kFinger, {250, 120}}});
    EXPECT_EQ(presses["HoldBreathButton"], 1);
    EXPECT_EQ(releases["HoldBreathButton"], 0);
    EXPECT_TRUE(breath.held_by(kFinger));
    pointers({});
    EXPECT_EQ(releases["HoldBreathButton"], 1);
}

TEST_F(HoldTest, SlidingOffReleasesAndSlidingBackDoesNotPressAgain) {
    pointers({{kFinger, {150, 150}}});
    // At x 350 the finger is past the right edge at 300. That ends its hold for good, so coming
    // back while still down finds nothing to resume.
    pointers({{kFinger, {350, 150}}});
    EXPECT_EQ(releases["HoldBreathButton"], 1);
    EXPECT_EQ(holds.held_by(kFinger), nullptr);
    pointers({{kFinger, {150, 150}}});
    EXPECT_EQ(presses["HoldBreathButton"], 1);
    pointers({});
    EXPECT_EQ(releases["HoldBreathButton"], 1);
}

TEST_F(HoldTest, APointerThatWentDownElsewhereHoldsNothing) {
    pointers({{kFinger, {600, 500}}});
    pointers({{kFinger, {150, 150}}});
    EXPECT_EQ(presses["HoldBreathButton"], 0);
    // The finger has to be absent for one frame before its next contact counts as a new touch.
    pointers({});
    pointers({{kFinger, {150, 150}}});
    EXPECT_EQ(presses["HoldBreathButton"], 1) << "a new touch on it holds it";
}

TEST_F(HoldTest, OnlyTheTopmostWidgetIsHeldAndOnlyWhenItTakesInput) {
    Button& fire = make_hold_button("FireButton", canvas, {200, 100, 200, 100});  // later: on top
    // The two buttons overlap from x 200 to 300, so this point lies in both and the order of
    // creation decides.
    pointers({{kMouse, {250, 150}}});
    EXPECT_EQ(presses["FireButton"], 1);
    EXPECT_EQ(presses["HoldBreathButton"], 0);
    pointers({});

    // A button that takes no input still covers what lies beneath it, so the pointer holds nothing
    // instead of falling through.
    fire.set_interactable(false);
    pointers({{kMouse, {250, 150}}});
    EXPECT_EQ(presses["FireButton"], 1);
    EXPECT_EQ(presses["HoldBreathButton"], 0) << "the button on top hides the one below";
    EXPECT_EQ(holds.held_by(kMouse), nullptr);
}

struct LostInput {
    const char* what;
    // Each pair takes input away and gives it back. The canvas is passed too because one case acts
    // on it and not on the button.
    std::function<void(Button&, SceneObject& canvas)> lose, regain;
};

TEST_F(HoldTest, AButtonThatStopsTakingInputMidPressIsReleasedOnce) {
    const LostInput cases[] = {
        {"disabled", [](Button& b, SceneObject&) { b.set_enabled(false); },
         [](Button& b, SceneObject&) { b.set_enabled(true); }},
        {"made not interactable", [](Button& b, SceneObject&) { b.set_interactable(false); },
         [](Button& b, SceneObject&) { b.set_interactable(true); }},
        {"hidden", [](Button& b, SceneObject&) { b.object().set_active(false); },
         [](Button& b, SceneObject&) { b.object().set_active(true); }},
        {"under a canvas that stops drawing",
         [](Button&, SceneObject& c) { c.get<Canvas>()->set_drawing(false); },
         [](Button&, SceneObject& c) { c.get<Canvas>()->set_drawing(true); }},
    };
    // The cases share one button, so the counts are cleared for each. The empty frame at the end
    // of a round lifts the finger, which lets the next round begin with a fresh press.
    for (const LostInput& c : cases) {
        presses.clear();
        releases.clear();
        pointers({{kFinger, {150, 150}}});
        ASSERT_TRUE(breath.held()) << c.what;
        c.lose(breath, canvas);
        // Some ways of losing input release at once and others may wait for this update. The count
        // of one holds for both and rules out a double release.
        pointers({{kFinger, {150, 150}}});
        EXPECT_EQ(releases["HoldBreathButton"], 1) << c.what;
        EXPECT_FALSE(breath.held()) << c.what;

        // Taking input again while the finger is still down does not press it again.
        c.regain(breath, canvas);
        pointers({{kFinger, {150, 150}}});
        EXPECT_EQ(presses["HoldBreathButton"], 1) << c.what;
        pointers({});
        EXPECT_EQ(releases["HoldBreathButton"], 1) << c.what;
    }
}

TEST_F(HoldTest, DisablingReleasesAtOnceAndADestroyedButtonIsForgotten) {
    pointers({{kMouse, {150, 150}}});
    breath.set_enabled(false);
    EXPECT_EQ(releases["HoldBreathButton"], 1) << "before the next frame's pointers";
    breath.set_enabled(true);

    // The mouse is still down from before, so it has to go up first or the next line would not
    // press the button again.
    pointers({});
    pointers({{kMouse, {150, 150}}});
    ASSERT_TRUE(breath.held());
    world.destroy(breath.object());
    world.step(kFrame);
    // One release came from disabling and the second from the destruction, so a listener that
    // undoes a press also gets its call when the button goes away.
    EXPECT_EQ(releases["HoldBreathButton"], 2);
    pointers({});
    EXPECT_EQ(holds.pointer_count(), 0u);
}

TEST_F(HoldTest, ReleasingEveryPointerLetsGoUntilTheyGoUp) {
    pointers({{kMouse, {150, 150}}});
    holds.release_all();
    EXPECT_EQ(releases["HoldBreathButton"], 1);
    // The mouse is still reported down on the button, but the forced release is remembered and no
    // new press follows.
    pointers({{kMouse, {150, 150}}});
    EXPECT_EQ(presses["HoldBreathButton"], 1);
}

}  // namespace
}  // namespace engine::testing
