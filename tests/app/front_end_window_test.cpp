// The front end from launch in a small off-screen window: the pictures of the main menu, the
// level grid and the loading screen show their titles and buttons, and the locked levels show
// their locks. The pictures are kept under the build folder's test-artefacts/front_end_window.
#include "engine/ui/ui.hpp"
#include "game/state/state.hpp"
#include "tests/app/test_window.hpp"
#include "tests/engine/platform/test_display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace app {
namespace {

using engine::Image;
using engine::testing::Pixel;
using engine::testing::pixel_at;

constexpr int kWidth = 960;
constexpr int kHeight = 540;

// Plain mean of the three channels, 0 to 255, rounded down. Pure yellow (255, 255, 0) gives 170,
// which just misses light_share's "> 170".
int brightness(Pixel p) { return (p.r + p.g + p.b) / 3; }

/// Distinct colours (to 4 bits a channel) on a coarse grid: a blank picture has one or two.
std::size_t colour_count(const Image& image) {
    std::set<int> colours;
    for (int y = 0; y < image.height; y += 3)
        for (int x = 0; x < image.width; x += 3) {
            const Pixel p = pixel_at(image, x, y);
            // Packs the top four bits of each channel into one 12-bit key: (200, 100, 50) becomes
            // 12, 6, 3, or 0xC63. Near shades share a key, so slight shading adds few colours.
            colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
        }
    return colours.size();
}

// Runs the app from launch, so each test first passes the consent screen and the main menu. Game
// time moves only through frames(), whatever the real clock says.
class FrontEndWindow : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        engine::log::set_console_level(engine::log::Level::warn);
        PlayOptions o;
        o.from_launch = true;
        // The test presses the buttons; the window's devices keep out of it.
        auto opened = window_test::open_window(o, kWidth, kHeight, /*device_controls=*/false);
        ASSERT_TRUE(opened.desktop) << opened.error;
        session = std::move(opened.session);
        desktop = std::move(opened.desktop);
    }
    // The window goes before the session whose world it was opened on, and the game's statics are
    // reset last, so the next test starts afresh. This also runs after a failed SetUp, when either
    // pointer may still be null.
    void TearDown() override {
        desktop.reset();
        session.reset();
        game::reset_statics();
    }

    engine::World& world() { return session->world(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world().step(1.0 / 60.0);
            session->after_frame();
        }
    }
    // A missing object counts as hidden, so the waiting loops can poll before a screen exists.
    // This asks the scene alone; whether anything is drawn is left to the pixel checks.
    bool visible(std::string_view name) {
        const engine::SceneObject* o = world().scene().find(name);
        return o && o->active_in_hierarchy();
    }
    // A failed press ends only this helper, before its three frames; the calling test carries on.
    void press(std::string_view name) {
        ASSERT_TRUE(engine::ui_press(world().scene(), name)) << name;
        frames(3);
    }
    // Moves the game on two frames before capturing. The picture is kept before any check looks at
    // it, so a failing test leaves it behind too.
    Image picture(const char* artefact) {
        frames(2);
        Image image = desktop->capture();
        engine::testing::keep_artefact(image, artefact);
        return image;
    }
    /// Mean brightness of the picture inside the widget `name`'s rectangle.
    double brightness_of(const Image& image, std::string_view name) {
        const engine::SceneObject* o = world().scene().find(name);
        if (!o) return -1;
        const engine::Rect r = o->get<engine::UiTransform>()->screen_rect();
        double sum = 0;
        int count = 0;
        // Samples every second pixel, two in from the edges. A 100 x 40 widget at the origin gives
        // 48 x 18 = 864 samples; one 4 pixels wide or high gives none and returns -1.
        for (float y = r.y + 2; y < r.y + r.height - 2; y += 2)
            for (float x = r.x + 2; x < r.x + r.width - 2; x += 2, ++count)
                sum += brightness(engine::testing::pixel_at_screen_point(image, {x, y}));
        return count ? sum / count : -1;
    }
    /// The brightest pixel inside the widget `name`'s rectangle.
    int brightest_in(const Image& image, std::string_view name) {
        const engine::SceneObject* o = world().scene().find(name);
        // Below any real brightness, so a missing widget fails a check for a minimum.
        if (!o) return -1;
        const engine::Rect r = o->get<engine::UiTransform>()->screen_rect();
        int most = 0;
        for (float y = r.y + 1; y < r.y + r.height - 1; y += 1)
            for (float x = r.x + 1; x < r.x + r.width - 1; x += 1)
                most = std::max(most, brightness(engine::testing::pixel_at_screen_point(image, {x, y})));
        return most;
    }
    /// Share of the widget's pixels that are light (the letters of its texts).
    double light_share(const Image& image, std::string_view name) {
        const engine::SceneObject* o = world().scene().find(name);
        if (!o) return 0;
        const engine::Rect r = o->get<engine::UiTransform>()->screen_rect();
        int light = 0, count = 0;
        // Visits the whole rectangle, as letters are thin. In a 200 x 40 widget, a share of 0.005
        // is 40 of 8000 pixels.
        for (float y = r.y; y < r.y + r.height; y += 1)
            for (float x = r.x; x < r.x + r.width; x += 1, ++count)
                light += brightness(engine::testing::pixel_at_screen_point(image, {x, y})) > 170;
        return count ? double(light) / count : 0;
    }

    std::unique_ptr<PlaySession> session;
    std::unique_ptr<engine::Desktop> desktop;
};

TEST_F(FrontEndWindow, TheMenuTheLevelGridAndTheLoadingScreenShowTheirTextsButtonsAndLocks) {
    // Waits at most 600 frames, ten seconds of game time, and stops as soon as the button is up.
    for (int i = 0; i < 600 && !visible("ConsentAcceptButton"); ++i) frames(1);
    press("ConsentAcceptButton");
    for (int i = 0; i < 60 && !visible("MainMenuPanel"); ++i) frames(1);
    ASSERT_TRUE(visible("MainMenuPanel"));

    const Image menu = picture("main_menu.png");
    EXPECT_GT(colour_count(menu), 6u);
    for (const char* text : {"MenuTitle", "PlayButtonLabel", "ExitButtonLabel", "PrivacyButtonLabel"})
        EXPECT_GT(light_share(menu, text), 0.005) << text << " shows no letters";

    press("PlayButton");
    press("ForestButton");
    ASSERT_TRUE(visible("LevelGrid"));
    const Image grid = picture("level_grid.png");
    EXPECT_GT(light_share(grid, "LevelGridTitle"), 0.005);
    EXPECT_GT(light_share(grid, "Level0Number"), 0.005);
    // Level 0 is open; the others carry their dark lock with its word.
    const double open = brightness_of(grid, "Level0Button");
    for (int level = 1; level < 8; ++level) {
        const std::string button = "Level" + std::to_string(level) + "Button";
        EXPECT_LT(brightness_of(grid, button), open - 15) << button << " shows no lock";
        EXPECT_GT(light_share(grid, "Level" + std::to_string(level) + "LockText"), 0.005) << button;
    }

    press("Level0Button");
    press("StartButton");
    press("SelectGunButton");
    ASSERT_TRUE(visible("LoadingScreen"));
    // Two seconds of loading give the bar time to fill in part.
    frames(120);
    const Image loading = picture("loading_screen.png");
    EXPECT_GT(light_share(loading, "LoadingTitle"), 0.005);
    EXPECT_GT(light_share(loading, "LoadingText"), 0.005) << "the percentage is not drawn";
    // Takes the brightest pixel because a short filled part would hardly lift the mean of a mostly
    // dark bar.
    EXPECT_GT(brightest_in(loading, "LoadingBar"), 150) << "the bar's filled part is not drawn";
    // Nothing of the menus shows under the smart banner at the bottom of the screen.
    const engine::SceneObject* banner = world().scene().find("Banner");
    ASSERT_NE(banner, nullptr);
    // Screen y grows upward, so max().y is the banner's top edge, and a widget's own y is its
    // lower edge.
    const float banner_top = banner->get<engine::UiTransform>()->screen_rect().max().y;
    for (const char* name : {"LoadingBar", "LoadingText"})
        EXPECT_GT(world().scene().find(name)->get<engine::UiTransform>()->screen_rect().y, banner_top) << name;
}

/// Share of the pixels whose brightness differs by more than 24 between two pictures.
double changed_share(const Image& a, const Image& b) {
    // Both pictures must have the same size, as the bounds come from the first. Only brightness
    // counts: (90, 0, 0) against (0, 90, 0) is no change, since both average 30.
    int changed = 0, count = 0;
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2, ++count)
            changed += std::abs(brightness(pixel_at(a, x, y)) - brightness(pixel_at(b, x, y))) > 24;
    return count ? double(changed) / count : 0;
}

TEST_F(FrontEndWindow, TheGunShopShowsEachRifleWithItsPriceAndTheCashAndACloseView) {
    for (int i = 0; i < 600 && !visible("ConsentAcceptButton"); ++i) frames(1);
    press("ConsentAcceptButton");
    for (int i = 0; i < 60 && !visible("MainMenuPanel"); ++i) frames(1);
    // Set before the shop opens. The checks look for light letters, not digits, so the exact
    // amount does not matter.
    game::Prefs::set_int(game::keys::Coins, 12345);
    press("PlayButton");
    press("ForestButton");
    press("Level0Button");
    press("StartButton");
    // SelectGunButton is left alone here: the first test presses it to go on to the loading
    // screen.
    ASSERT_TRUE(visible("GunSelectionPanel"));

    const Image first = picture("gun_shop_rifle0.png");
    EXPECT_GT(light_share(first, "CashText"), 0.005) << "the cash is not drawn";
    EXPECT_GT(light_share(first, "Gun0SheetName"), 0.005) << "the data sheet is not drawn";
    press("NextGunButton");
    const Image second = picture("gun_shop_rifle1.png");
    EXPECT_GT(light_share(second, "PriceText"), 0.005) << "the price is not drawn";
    EXPECT_GT(light_share(second, "CashText"), 0.005);
    // At this window size changed_share compares 480 x 270 = 129600 points, so more than 1296 must
    // differ.
    EXPECT_GT(changed_share(first, second), 0.01) << "the two rifles look alike";

    press("ScopeViewButton");
    // Three seconds for the close view to settle. It is then compared with the second picture,
    // taken just before the button was pressed, so the change of rifle does not count toward the
    // difference.
    frames(180);
    const Image close = picture("gun_shop_scope_view.png");
    EXPECT_GT(changed_share(second, close), 0.05) << "the close view looks like the overview";
    EXPECT_GT(light_share(close, "PriceText"), 0.005);
}

}  // namespace
}  // namespace app
