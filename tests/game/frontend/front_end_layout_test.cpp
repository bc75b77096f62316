// How the parts of the front end's widgets line up on every screen shape: a bar inside its track,
// labels inside their sheet, the quality names under the slider's stops.
#include "tests/game/frontend/front_end_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace game::testing {
namespace {

// Measures the drawn rectangles of the shipped main menu and wheel scenes and compares their edges
// at five screen sizes. The tests set the screen size first and then open the scene, so a loop
// pass measures a freshly loaded layout at its own size. Rectangles are in screen pixels with y
// growing upwards, so max().y is a top edge. Gaps meant in layout units go through scale() before
// they are compared with pixels.
class FrontEndLayout : public FrontEnd {
protected:
    // The search also covers inactive objects, so parts of a panel that has not been opened can be
    // measured. A missing object fails the test but yields an empty rectangle, so the remaining
    // checks still run.
    engine::Rect rect_of(const std::string& name) {
        engine::SceneObject* o = find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->get<engine::UiTransform>()->screen_rect() : engine::Rect{};
    }
    /// Screen pixels per layout unit: the canvases scale with the screen's height.
    float scale() { return float(world().service<engine::Screen>().height()) / 720.0f; }
};

// The scale is 1 at both 720-pixel heights, 1.5 at 1080, about 1.07 at 768 and 2 at 1440. 2400 x
// 1080 and 3200 x 1440 have the same 20:9 shape and differ in scale alone.
const std::pair<int, int> kShapes[] = {{1280, 720}, {1560, 720}, {2400, 1080}, {1024, 768}, {3200, 1440}};

TEST_F(FrontEndLayout, TheLoadingBarsFillIsCentredInItsTrack) {
    for (auto [width, height] : kShapes) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        world().service<engine::Screen>().set_size(width, height);
        open("MainMenu");
        const engine::Rect track = rect_of("LoadingFrame"), bar = rect_of("LoadingBar");
        const float left = bar.x - track.x, right = track.max().x - bar.max().x;
        const float below = bar.y - track.y, above = track.max().y - bar.max().y;
        EXPECT_NEAR(left, right, 0.5f);
        EXPECT_NEAR(below, above, 0.5f) << "the fill sits off the track's middle";
        // Equal gaps are not enough: a bar that overhangs its track by 3 pixels on both sides has
        // gaps of -3 and -3, so the gaps must also be positive.
        EXPECT_GT(below, 0.0f);
        EXPECT_GT(left, 0.0f);
    }
}

TEST_F(FrontEndLayout, EveryDataSheetsNamesAndValuesKeepClearOfItsEdges) {
    for (auto [width, height] : kShapes) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        world().service<engine::Screen>().set_size(width, height);
        open("MainMenu");
        const float margin = 10.0f * scale();
        for (int gun = 0; gun < int(Guns_Selection::kOffers.size()); ++gun) {
            const std::string sheet = "Gun" + std::to_string(gun) + "Sheet";
            const engine::Rect r = rect_of(sheet);
            // Narrowed at the sides only: 15 pixels each at a height of 1080, while the top and
            // bottom limits stay the sheet's own edges.
            const engine::Rect inner{r.x + margin, r.y, r.width - 2 * margin, r.height};
            for (engine::Text* text : find(sheet)->get_all_in_children<engine::Text>()) {
                const engine::Rect t = text->object().get<engine::UiTransform>()->screen_rect();
                EXPECT_TRUE(inner.contains(t.min()) && inner.contains(t.max()))
                    << text->object().name() << " reaches the sheet's edge";
            }
        }
    }
}

TEST_F(FrontEndLayout, TheGunShopKeepsClearOfTheScreensSides) {
    for (auto [width, height] : kShapes) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        world().service<engine::Screen>().set_size(width, height);
        open("MainMenu");
        // Level 0 is open on a fresh store, so StartButton appears after it is tapped. A failed
        // assertion inside tap ends only that call, hence the check of the panel afterwards.
        for (const char* button : {"PlayButton", "ForestButton", "Level0Button", "StartButton"}) tap(button);
        ASSERT_TRUE(visible("GunSelectionPanel"));
        const float margin = 10.0f * scale();
        int checked = 0;
        for (engine::UiTransform* place : find("GunSelectionPanel")->get_all_in_children<engine::UiTransform>()) {
            const engine::SceneObject& o = place->object();
            if (&o == find("GunSelectionPanel") || !o.active_in_hierarchy()) continue;
            const engine::Rect r = place->screen_rect();
            EXPECT_GE(r.x, margin) << o.name() << " touches the left side";
            EXPECT_LE(r.max().x, float(width) - margin) << o.name() << " touches the right side";
            ++checked;
        }
        // Without a minimum count the loop would pass even if it had found nothing to measure.
        EXPECT_GT(checked, 20);
    }
}

TEST_F(FrontEndLayout, EachGraphicsQualityNameStandsUnderItsStopOfTheSlider) {
    for (auto [width, height] : kShapes) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        world().service<engine::Screen>().set_size(width, height);
        open("MainMenu");
        tap("SettingsButton");
        const auto* slider = find("QualitySlider")->get<engine::Slider>();
        const engine::Rect track = rect_of("QualitySlider");
        // The stops are whole numbers with both ends counted, so a range that spans 2 gives 3
        // stops.
        const int stops = int(slider->max_value() - slider->min_value()) + 1;
        ASSERT_EQ(stops, 3);
        for (int level = 0; level < stops; ++level) {
            // For a track at x 100 that is 300 wide, levels 0, 1 and 2 stand at 100, 250 and 400.
            const engine::Rect name = rect_of("Quality" + std::to_string(level) + "Label");
            // Where the knob stands at that level.
            const float stop = track.x + track.width * float(level) / float(stops - 1);
            EXPECT_NEAR(name.center().x, stop, 0.5f) << "level " << level;
            EXPECT_LE(name.max().y, track.y) << "level " << level << " is not under the slider";
            EXPECT_TRUE(visible("Quality" + std::to_string(level) + "Label"));
        }
    }
}

class WheelLayout : public FrontEnd {
protected:
    // With the default argument build index 1 would be the marker scene, which has no WheelDisc to
    // measure.
    WheelLayout() : FrontEnd(/*wheel_marker=*/false) {}
};

TEST_F(WheelLayout, TheTurningDiscKeepsOnTheScreenAboveTheBannerAndClearOfTheButtons) {
    for (auto [width, height] : kShapes) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        world().service<engine::Screen>().set_size(width, height);
        open("Wheel");
        // The square disc sweeps the circle of its half diagonal.
        const engine::Rect disc = find("WheelDisc")->get<engine::UiTransform>()->screen_rect();
        const engine::Vec2 centre = disc.center();
        // A disc of 400 x 400 reaches about 283 pixels from its centre, not 200. Using this radius
        // covers every angle of the spin without turning the disc.
        const float reach = 0.5f * std::hypot(disc.width, disc.height);
        const float banner = ads::smart_banner_height(world().service<engine::Screen>());
        EXPECT_GE(centre.x - reach, 0.0f) << "cut off at the left";
        EXPECT_LE(centre.x + reach, float(width));
        EXPECT_LE(centre.y + reach, float(height)) << "cut off at the top";
        EXPECT_GE(centre.y - reach, banner) << "under the banner";
        for (const char* name : {"SpinButton", "WheelBackButton", "WheelPointer"}) {
            const engine::Rect r = find(name)->get<engine::UiTransform>()->screen_rect();
            // Clamping the centre to the rectangle gives the rectangle's closest point. For a
            // centre at (640, 400) and a button from x 900 to 1000 and y 350 to 450 that is (900,
            // 400), 260 pixels away. A centre inside the rectangle gives distance 0 and fails.
            const engine::Vec2 nearest{std::clamp(centre.x, r.x, r.max().x), std::clamp(centre.y, r.y, r.max().y)};
            EXPECT_GT(glm::distance(nearest, centre), reach) << "the disc sweeps over " << name;
        }
    }
}

}  // namespace
}  // namespace game::testing
