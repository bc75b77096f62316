// `--safe-area L,T,R,B`: the margins are read in the command line's words, and a run keeps them
// for its whole length, so the bot plays a level on a phone's shape with a notch.
#include "app/safe_area_option.hpp"
#include "engine/ui/ui.hpp"
#include "tests/scenarios/scenario_fixture.hpp"

#include <string>

namespace app::testing {
namespace {

TEST(SafeAreaOption, ReadsFourMarginsInTheOrderLeftTopRightBottom) {
    struct Case {
        const char* text;
        engine::ScreenInsets insets;
    };
    // The text runs left, top, right, bottom while the initializers run left, right, top, bottom,
    // so four different numbers are needed to catch a swap: in "80,10,40,30" the second number
    // must land in top and the third in right. The last case shows that a leading zero is accepted
    // and that the upper limit itself, 16384, is still in range.
    const Case cases[] = {
        {"0,0,0,0", {}},
        {"80,10,40,30", {.left = 80, .right = 40, .top = 10, .bottom = 30}},
        {"016384,0,0,0", {.left = engine::Screen::kMaxSide}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = parse_safe_area(c.text);
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(parsed.value(), c.insets);
    }
}

TEST(SafeAreaOption, RefusesAnythingButFourWholeNumbersOfPixelsSayingWhatItFound) {
    // 16385 is one past the limit, and the twenty-digit number does not fit in 64 bits, so it must
    // be refused rather than wrap into range.
    const std::string cases[] = {"",          "80",         "1,2,3",      "1,2,3,4,5", "1,2,3,",
                                 ",1,2,3",    "1,,2,3",     "a,0,0,0",    "-1,0,0,0",  "+1,0,0,0",
                                 " 1,0,0,0",  "1.5,0,0,0",  "16385,0,0,0", "1;2;3;4",  "0x10,0,0,0",
                                 "99999999999999999999,0,0,0"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        auto parsed = parse_safe_area(text);
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error().find("expected four whole numbers of pixels, 0 to 16384, as L,T,R,B"),
                  std::string::npos)
            << parsed.error();
        // Only the opening quote is matched, so the check also holds for an echo that is cut after
        // 40 characters; the longest case here has 26.
        EXPECT_NE(parsed.error().find("found \"" + text.substr(0, 40)), std::string::npos) << parsed.error();
    }
    // A long value is cut where it is echoed.
    const std::string long_text(5000, '7');
    auto parsed = parse_safe_area(long_text);
    ASSERT_FALSE(parsed);
    EXPECT_LT(parsed.error().size(), 200u) << parsed.error();
}

TEST_F(Scenario, TheBotWinsALevelOnAPhoneWithANotchKeptForTheWholeRun) {
    PlayOptions o = options(10);
    o.bot = true;
    o.safe_area = {.left = 120, .right = 40, .top = 0, .bottom = 30};
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);
    engine::Screen& screen = s->world().service<engine::Screen>();
    // The size is set after the margins were given, so the next check shows that a resize keeps
    // them.
    screen.set_size(1560, 720);
    EXPECT_EQ(screen.safe_insets(), o.safe_area);

    const PlayEnd end = run_headless(*s);

    ASSERT_EQ(end.result, PlayResult::won) << end.reason << "\n" << trace_text();
    EXPECT_EQ(screen.safe_insets(), o.safe_area) << "through the scene loads of the run";
    // The controls the bot tapped kept clear of the notch.
    for (const char* name : {"FireButton", "PauseButton"}) {
        const engine::SceneObject* control = s->world().scene().find(name);
        ASSERT_NE(control, nullptr) << name;
        const engine::Rect r = control->get<engine::UiTransform>()->screen_rect();
        // With these margins a control must span x from 120 to at most 1520.
        EXPECT_GE(r.x, 120.0f) << name;
        EXPECT_LE(r.x + r.width, 1560.0f - 40.0f) << name;
        // y is measured up from the bottom edge, hence the bottom margin of 30; the top margin is
        // 0.
        EXPECT_GE(r.y, 30.0f) << name;
    }
}

}  // namespace
}  // namespace app::testing
