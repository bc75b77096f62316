/*
 * Checks that a JSON timeline of entries, each due at a frame or at a time, is parsed strictly and
 * then played into the input the engine reads. The played tests parse text through parse_ok, hand
 * the result to a ScriptedInput inside an Input subsystem, step the world one frame at a time and
 * compare the state after the steps. The parse tests need no world: they feed malformed or
 * oversized text to the parser and look for a piece of the error message, often with the place of
 * the mistake.
 */
#include "engine/input/input.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

#include <fstream>

namespace engine::testing {
namespace {

// A quarter is exact in binary, so the steps add up to exactly 0.5 and 1.0, and entries due at
// those times fall in frames 1 and 3 without rounding.
constexpr double kQuarter = 0.25;

// Parses text a test expects to be good. An ASSERT cannot be used in a function that returns a
// value, so a refusal marks the test as failed, with the parser's message, and the test goes on
// with an empty timeline.
InputTimeline parse_ok(std::string_view text) {
    auto load = parse_input_timeline(text);
    EXPECT_TRUE(load.ok()) << load.error();
    return load.ok() ? load.value() : InputTimeline{};
}

TEST_F(UiFixture, ATimelineDrivesAxesAndButtonsByFrameAndByTime) {
    // An axis keeps its value until another entry sets it, a press counts as down for one frame,
    // and a hold lasts until its release. Time 0.5 is reached in frame 1 and time 1.0 in frame 3,
    // so the last two entries are applied in the same step.
    Input& in = world.add_subsystem<Input>(std::make_unique<ScriptedInput>(parse_ok(R"({
        "comment": "look right, fire, zoom",
        "entries": [
            { "frame": 0, "axes": { "Mouse X": 0.5 } },
            { "time": 0.5, "press": ["Fire2"], "hold": ["Fire1"] },
            { "frame": 2, "axes": { "Mouse X": 0, "Horizontal": -1 }, "release": ["Fire1"] },
            { "frame": 3, "press_keys": ["R"], "hold_keys": ["LeftShift"] },
            { "time": 1.0, "release_keys": ["LeftShift"], "comment": "frame 3 too" }
        ] })")));
    // What Input should report after each step. Mouse X stays 0.5 through frame 1 because frame 2
    // is the first to set it back to 0, while Horizontal stays -1 to the end. The fifth row has no
    // entry of its own and shows that the press of R has worn off.
    struct Frame {
        float mouse_x, horizontal;
        bool fire1, fire2_down, reload_down, shift;
    } expected[] = {
        {0.5f, 0, false, false, false, false},  // frame 0, real time 0.25
        {0.5f, 0, true, true, false, false},    // frame 1, real time 0.5
        {0, -1, false, false, false, false},    // frame 2
        {0, -1, false, false, true, false},     // frame 3: shift held and let go at once
        {0, -1, false, false, false, false},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        world.step(kQuarter);
        EXPECT_FLOAT_EQ(in.axis("Mouse X"), expected[i].mouse_x);
        EXPECT_FLOAT_EQ(in.axis("Horizontal"), expected[i].horizontal);
        EXPECT_EQ(in.button("Fire1"), expected[i].fire1);
        EXPECT_EQ(in.button_down("Fire2"), expected[i].fire2_down);
        EXPECT_EQ(in.key_down(Key::r), expected[i].reload_down);
        EXPECT_EQ(in.key(Key::left_shift), expected[i].shift);
    }
    EXPECT_TRUE(in.scripted()->finished());
}

TEST_F(UiFixture, ATimelineTapsAndClicksInterfaceButtons) {
    SceneObject& hud = make_canvas("HUD");
    make_button("PauseButton", hud, {0, 0, 100, 100});
    make_button("Resume", hud, {500, 500, 100, 100});
    // The tap at (50, 50) lands in PauseButton, which covers 0 to 100 both ways; (900, 10) is on
    // neither button. The later click names its button instead of a point.
    world.add_subsystem<Input>(std::make_unique<ScriptedInput>(parse_ok(R"({ "entries": [
        { "frame": 1, "taps": [[50, 50], [900, 10]] },
        { "frame": 3, "click": ["Resume"] } ] })")));
    // Frames count from 0, so this first step plays frame 0 and the tap due in frame 1 must not
    // have landed yet.
    world.step(kFrame);
    EXPECT_EQ(clicks["PauseButton"], 0);
    world.step(kFrame);
    EXPECT_EQ(clicks["PauseButton"], 1);
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(clicks["Resume"], 1);
}

TEST_F(UiFixture, ATimelinePointerHoldsTheTopmostButtonUntilItIsLifted) {
    SceneObject& hud = make_canvas("HUD");
    // The two buttons overlap from x 1200 to 1260: breath spans 1100 to 1260 and fire 1200 to
    // 1280. A pointer at x 1250 is over both, one at 1150 or 1160 over breath alone.
    Button& breath = make_button("HoldBreathButton", hud, {1100, 100, 160, 120});
    Button& fire = make_button("FireButton", hud, {1200, 100, 80, 120});  // later: on top
    std::map<std::string, int> presses, releases;
    for (Button* b : {&breath, &fire}) {
        // The name is copied into both listeners because it dies with this loop pass; the counting
        // maps are taken by reference and outlive the steps below.
        const std::string name = b->object().name();
        b->pressed.listen([&presses, name] { ++presses[name]; });
        b->released.listen([&releases, name] { ++releases[name]; });
    }
    Input& in = world.add_subsystem<Input>(std::make_unique<ScriptedInput>(parse_ok(R"({ "entries": [
        { "frame": 1, "hold_pointers": { "breath": [1150, 160], "thumb": [1250, 160] } },
        { "frame": 3, "hold_pointers": { "breath": [1160, 150] }, "release_pointers": ["thumb"] },
        { "frame": 5, "release_pointers": ["breath"] },
        { "frame": 6, "release_pointers": ["breath"], "comment": "lifting it twice is harmless" }
        ] })")));
    struct Frame {
        bool breath_held, fire_held;
        std::size_t pointers;
    } expected[] = {
        {false, false, 0},  // frame 0
        {true, true, 2},    // frame 1: each finger holds the button on top under it
        {true, true, 2},
        {true, false, 1},   // frame 3: moved on the button, still held; the thumb lifted
        {true, false, 1},
        {false, false, 0},  // frame 5
        {false, false, 0},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        world.step(kFrame);
        EXPECT_EQ(breath.held(), expected[i].breath_held);
        EXPECT_EQ(fire.held(), expected[i].fire_held);
        EXPECT_EQ(in.pointer_holds().pointer_count(), expected[i].pointers);
    }
    // Whole maps are compared, so a second press caused by the move in frame 3, or a second
    // release in frame 6, would show.
    EXPECT_EQ(presses, (std::map<std::string, int>{{"FireButton", 1}, {"HoldBreathButton", 1}}));
    EXPECT_EQ(releases, presses) << "each released once";
    EXPECT_TRUE(clicks.empty()) << "holding is not clicking";
    EXPECT_TRUE(in.scripted()->finished());
}

// Besides wrong types, the cases fix some strict choices. Names are case sensitive, so fire2 is
// not Fire2; a repeated key is refused rather than letting one value win; an unknown field such as
// hodl is an error rather than being skipped. 1e400 is too large for a double and is refused as
// bad JSON, not as a bad frame.
TEST(TimelineParseTest, MalformedTimelinesAreRefusedWithTheirPlace) {
    // A text to refuse and a part of the message it must give. Parts with run.json or an entry
    // number check the place as well as the reason.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{", "run.json: not valid JSON"},
        {"[]", "run.json: must be an object with \"entries\""},
        {R"({"entries": {}})", "\"entries\" must be a list"},
        {R"({"entries": [], "speed": 2})", "run.json: unknown field \"speed\""},
        {R"({"entries": [3]})", "entry 0: must be an object"},
        {R"({"entries": [{"press": ["Fire1"]}]})", "entry 0: needs exactly one of \"frame\" and \"time\""},
        {R"({"entries": [{"frame": 1, "time": 2}]})", "needs exactly one"},
        {R"({"entries": [{"frame": -1}]})", "\"frame\" must be a whole number from 0"},
        {R"({"entries": [{"frame": 1.5}]})", "\"frame\" must be a whole number"},
        {R"({"entries": [{"frame": 1}, {"time": -2}]})", "entry 1: \"time\" must not be negative"},
        {R"({"entries": [{"time": "soon"}]})", "\"time\" must be a number"},
        {R"({"entries": [{"frame": 0, "hodl": ["Jump"]}]})", "entry 0: unknown field \"hodl\""},
        {R"({"entries": [{"frame": 0, "hold": "Jump"}]})", "\"hold\" must be a list"},
        {R"({"entries": [{"frame": 0, "press": [7]}]})", "\"press\" must hold names"},
        {R"({"entries": [{"frame": 0, "press": [""]}]})", "a name must have 1 to 64 characters"},
        {R"({"entries": [{"frame": 0, "press_keys": ["Shift"]}]})", "unknown key \"Shift\""},
        {R"({"entries": [{"frame": 0, "axes": {"Mouse X": "fast"}}]})", "axis \"Mouse X\" must be a number"},
        {R"({"entries": [{"frame": 0, "axes": {"Mouse X": 1e9}}]})", "axis \"Mouse X\" must be within"},
        {R"({"entries": [{"frame": 0, "axes": [1]}]})", "\"axes\" must be an object"},
        {R"({"entries": [{"frame": 0, "taps": [[1]]}]})", "\"taps\" must hold [x, y] pairs"},
        {R"({"entries": [{"frame": 0, "taps": [[1, 1e12]]}]})", "a tap's y must be within"},
        {R"({"entries": [[[[[[[[[[1]]]]]]]]]]})", "nested deeper than 8 levels"},
        {"", "run.json: the file is empty"},
        {R"({"entries": [{"frame": 0, "hold": ["Fier1"]}]})",
         "entry 0: \"hold\": unknown button \"Fier1\" (the buttons are \"Jump\", \"Fire1\", \"Fire2\")"},
        {R"({"entries": [{"frame": 0}, {"frame": 1, "press": ["fire2"]}]})", "entry 1: \"press\": unknown button \"fire2\""},
        {R"({"entries": [{"frame": 0, "release": ["Fire1", "Fire1"]}]})", "entry 0: \"release\" names \"Fire1\" twice"},
        {R"({"entries": [{"frame": 0, "axes": {"MouseX": 1}}]})", "entry 0: \"axes\": unknown axis \"MouseX\""},
        {R"({"entries": [{"frame": 0, "axes": {"Mouse X": 1, "Mouse X": 2}}]})",
         "entry 0: duplicate key \"Mouse X\" in axes"},
        {R"({"entries": [{"frame": 0, "frame": 5}]})", "entry 0: duplicate key \"frame\""},
        {R"({"entries": [], "entries": [{"frame": 0}]})", "run.json: duplicate key \"entries\" in the top level"},
        {R"({"entries": [{"frame": 1e400}]})", "run.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        const auto load = parse_input_timeline(c.text, "run.json");
        EXPECT_FALSE(load.ok()) << c.text;
        EXPECT_NE(load.error().find(c.message), std::string::npos)
            << c.text << "\n  gave: " << load.error();
    }
}

// A release needs some entry that holds the same name, so g is refused, while the doubled release
// of breath in the played test is not. A coordinate meets two bounds: 1e12 fails the general range
// of numbers, -1 the narrower range of the screen.
TEST(TimelineParseTest, MalformedPointerEntriesAreRefusedWithTheirPlace) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"entries": [{"frame": 0, "hold_pointers": [[1, 2]]}]})",
         "entry 0: \"hold_pointers\" must be an object of pointer names and [x, y] points"},
        {R"({"entries": [{"frame": 0, "hold_pointers": {"": [1, 2]}}]})",
         "\"hold_pointers\": a name must have 1 to 64 characters"},
        {R"({"entries": [{"frame": 0, "hold_pointers": {"f": [1]}}]})",
         "entry 0: pointer \"f\" must be held at an [x, y] point"},
        {R"({"entries": [{"frame": 0, "hold_pointers": {"f": 3}}]})", "pointer \"f\" must be held at an [x, y]"},
        {R"({"entries": [{"frame": 0, "hold_pointers": {"f": ["a", 2]}}]})", "pointer \"f\"'s x must be a number"},
        {R"({"entries": [{"frame": 0, "hold_pointers": {"f": [1, 1e12]}}]})", "pointer \"f\"'s y must be within"},
        {R"({"entries": [{"frame": 0, "hold_pointers": {"f": [-1, 2]}}]})",
         "pointer \"f\"'s x must be from 0 to 100000 (on the screen)"},
        {R"({"entries": [{"frame": 0, "release_pointers": "f"}]})", "\"release_pointers\" must be a list"},
        {R"({"entries": [{"frame": 0, "release_pointers": [2]}]})", "\"release_pointers\" must hold names"},
        {R"({"entries": [{"frame": 0, "hold_pointers": {"f": [1, 2]}, "release_pointers": ["f"]}]})",
         "entry 0: pointer \"f\" is both held and released"},
        {R"({"entries": [{"frame": 0, "hold_pointers": {"f": [1, 2]}}, {"time": 1, "release_pointers": ["g"]}]})",
         "entry 1: \"release_pointers\": no entry holds pointer \"g\""},
        {R"({"entries": [{"frame": 0, "hold_pointers": {"f": [1, 2], "f": [3, 4]}}]})",
         "entry 0: duplicate key \"f\" in hold_pointers"},
        {R"({"entries": [{"frame": 0, "hold_pointers": {"f": [1, 2]}}, {"time": 1, "release_pointers": ["f", "f"]}]})",
         "entry 1: \"release_pointers\" names \"f\" twice"},
    };
    for (const Case& c : cases) {
        const auto load = parse_input_timeline(c.text, "run.json");
        EXPECT_FALSE(load.ok()) << c.text;
        EXPECT_NE(load.error().find(c.message), std::string::npos)
            << c.text << "\n  gave: " << load.error();
    }
}

TEST(TimelineParseTest, ATimelineNamesAtMostTheSixteenPointersTheControlsHold) {
    // Counted by name over the whole file: the order entries fall due in is only known in play.
    auto timeline = [](std::size_t pointers) {
        // One entry per pointer, named p0, p1 and so on, with a comma before each entry but the
        // first. Pointer n sits in entry n, which makes the place in the message predictable.
        std::string text = R"({"entries": [)";
        for (std::size_t i = 0; i < pointers; ++i)
            text += (i ? "," : "") + std::string(R"({"frame": )") + std::to_string(i) +
                    R"(, "hold_pointers": {"p)" + std::to_string(i) + R"(": [10, 10]}})";
        return text + "]}";
    };
    // The literals 16, 17 and p16 below hold only for this limit, so a changed limit stops the
    // test here.
    ASSERT_EQ(TimelineLimits::max_pointers, 16u);
    EXPECT_TRUE(parse_input_timeline(timeline(16)).ok()) << parse_input_timeline(timeline(16)).error();
    EXPECT_NE(parse_input_timeline(timeline(17), "run.json")
                  .error().find("run.json: entry 16: pointer \"p16\" is one more than the 16 pointers"),
              std::string::npos);
}

TEST(TimelineParseTest, SizeLimitsAreKept) {
    std::string many = R"({"entries": [{"frame": 0, "press": [)";
    // The loop includes max_list itself, giving one item too many: 257 for a limit of 256. B is
    // not a known button and is repeated, so the expected message also shows that the count is
    // checked before the names.
    for (std::size_t i = 0; i <= TimelineLimits::max_list; ++i) many += (i ? ",\"B\"" : "\"B\"");
    many += "]}]}";
    EXPECT_NE(parse_input_timeline(many).error().find("items (at most 256)"), std::string::npos);
    // One blank past the limit. Blank text is not JSON either, so the size must be judged before
    // the content.
    const std::string huge(TimelineLimits::max_bytes + 1, ' ');
    EXPECT_NE(parse_input_timeline(huge).error().find("over the limit"), std::string::npos);
}

TEST(TimelineParseTest, LoadsFromAFile) {
    const auto dir = std::filesystem::temp_directory_path() / "longshot_timeline_test";
    std::filesystem::create_directories(dir);
    const auto good = dir / "level1.json";
    // The unnamed stream is closed at the end of this statement, so the whole text is in the file
    // before it is loaded.
    std::ofstream(good) << R"({"entries": [{"frame": 4, "hold": ["Fire1"]}]})";
    const auto load = load_input_timeline(good);
    ASSERT_TRUE(load.ok()) << load.error();
    EXPECT_EQ(load.value().entries.at(0).frame, 4u);
    const auto bad = dir / "broken.json";
    std::ofstream(bad) << R"({"entries": [{"frame": 4, "hold": [1]}]})";
    EXPECT_NE(load_input_timeline(bad).error().find("broken.json: entry 0"), std::string::npos);
    EXPECT_NE(load_input_timeline(dir / "absent.json").error().find("cannot read"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::testing
