// Level 10 shown in a small off-screen window while the bot plays it: the pictures a person sees
// before play (the objective panel over the valley), through the raised scope (a dark ring around
// a bright opening) and during a followed shot (the bullet camera's view). The pictures are kept
// under the build folder's test-artefacts/play_window.
#include "app/play_window.hpp"
#include "game/hud/hud.hpp"
#include "game/state/state.hpp"
#include "game/weapon/weapon.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "tests/engine/platform/test_display.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>

namespace app {
namespace {

using engine::Image;
using engine::testing::Pixel;
using engine::testing::pixel_at;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
/// Frames a state holds before its picture is taken, so the view has settled.
constexpr int kSettleFrames = 12;
/// The bot of this seed fires its followed shot about ten game seconds in.
constexpr int kFrameLimit = 1500;

std::filesystem::path source_dir() {
    const char* root = std::getenv("LONGSHOT_SOURCE_DIR");
    return root ? root : ".";
}

int brightness(Pixel p) { return (p.r + p.g + p.b) / 3; }

bool shown(const engine::Handle<engine::SceneObject>& o) { return o && o->active_in_hierarchy(); }

/// Distinct colours (to 4 bits a channel) on a coarse grid: a blank picture has one or two.
std::size_t colour_count(const Image& image) {
    std::set<int> colours;
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4) {
            const Pixel p = pixel_at(image, x, y);
            colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
        }
    return colours.size();
}

/// Mean brightness of the pixels within `radius` of the picture's centre.
double mean_brightness_within(const Image& image, double radius) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2)
            if (std::hypot(x - image.width / 2.0, y - image.height / 2.0) < radius) {
                sum += brightness(pixel_at(image, x, y));
                ++count;
            }
    return count ? sum / count : 0.0;
}

/// Share of pixels that changed clearly between two pictures of the same size.
double changed_share(const Image& a, const Image& b) {
    int changed = 0, count = 0;
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2, ++count)
            changed += engine::testing::difference(pixel_at(a, x, y), pixel_at(b, x, y)) > 90;
    return count ? double(changed) / count : 0.0;
}

bool bullet_camera_in_action(engine::World& world) {
    for (bullettime::ActionCamera* c : world.scene().find_components<bullettime::ActionCamera>())
        if (c->InAction) return true;
    return false;
}

bool scoped() {
    const game::Gun* gun = game::Gun::instance.get();
    const engine::UiImage* reticle = gun ? gun->crossHairOwnUse.get() : nullptr;
    return gun && gun->Zooming && reticle && reticle->object().active_in_hierarchy() &&
           !(gun->bullet && !gun->bullet->is_destroyed());
}

class PlayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        engine::log::set_console_level(engine::log::Level::warn);
        PlayOptions o;
        o.level = 10;
        o.seed = 2;
        o.bot = true;
        o.assets = source_dir() / "assets";
        o.settings_in_memory = true;
        auto made = PlaySession::create(o);
        ASSERT_TRUE(made) << made.error();
        session = std::move(made).value();
        WindowSettings settings;
        settings.window.width = kWidth;
        settings.window.height = kHeight;
        settings.window.headless = true;
        settings.mute = true;
        auto options = play_desktop_options(*session, settings);
        ASSERT_TRUE(options) << options.error();
        // The bot plays: the window's devices must not take the controls from it.
        EXPECT_FALSE(options.value().device_controls);
        auto opened = engine::Desktop::open(session->world(), options.value());
        ASSERT_TRUE(opened) << opened.error();
        desktop = std::move(opened.value());
    }
    void TearDown() override {
        desktop.reset();
        session.reset();
        game::reset_statics();
    }

    /// One frame as the window runs it.
    void frame() {
        session->world().step(1.0 / 60.0);
        session->after_frame();
        dress_scene_for_window();
    }

    std::unique_ptr<PlaySession> session;
    std::unique_ptr<engine::Desktop> desktop;
};

/// Takes the picture once `state` has held for a few frames.
struct Moment {
    explicit Moment(const char* file) : artefact(file) {}
    const char* artefact;
    std::optional<Image> picture;
    int held = 0;

    void look(bool state, engine::Desktop& desktop) {
        held = state ? held + 1 : 0;
        if (picture || held < kSettleFrames) return;
        picture = desktop.capture();
        engine::testing::keep_artefact(*picture, artefact);
    }
};

TEST_F(PlayWindow, ShowsTheObjectivePanelThenTheScopeThenTheBulletCameraOfLevel10) {
    Moment before{"before_play.png"}, through_scope{"scoped.png"}, followed{"followed_shot.png"};
    engine::Rect panel_rect{};
    engine::Color panel_colour{};
    for (int i = 0; i < kFrameLimit && !followed.picture; ++i) {
        frame();
        const game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
        const bool briefing = hud && shown(hud->ObjectivePanel);
        if (briefing && !before.picture) {
            const auto* place = hud->ObjectivePanel->get<engine::UiTransform>();
            const auto* image = hud->ObjectivePanel->get<engine::UiImage>();
            ASSERT_TRUE(place && image) << "the objective panel has no place or picture";
            panel_rect = place->screen_rect();
            panel_colour = image->color;
        }
        before.look(briefing, *desktop);
        through_scope.look(scoped(), *desktop);
        followed.look(bullet_camera_in_action(session->world()), *desktop);
    }
    ASSERT_TRUE(before.picture) << "the objective panel never showed";
    ASSERT_TRUE(through_scope.picture) << "the scope was never raised";
    ASSERT_TRUE(followed.picture) << "no followed shot within " << kFrameLimit << " frames";
    for (const Image* image : {&*before.picture, &*through_scope.picture, &*followed.picture}) {
        EXPECT_EQ(image->width, kWidth);
        EXPECT_GT(colour_count(*image), 12u) << "a blank picture";
    }

    // Before play: the panel's colour, laid over the valley, fills its corners (its middle holds
    // text); just outside them the valley shows as it is.
    for (const float fx : {0.0f, 1.0f})
        for (const float fy : {0.0f, 1.0f}) {
            const engine::Vec2 corner{panel_rect.x + fx * panel_rect.width, panel_rect.y + fy * panel_rect.height};
            const engine::Vec2 inward{fx > 0 ? -1.0f : 1.0f, fy > 0 ? -1.0f : 1.0f};
            const Pixel inside = engine::testing::pixel_at_screen_point(*before.picture, corner + inward * 8.0f);
            const Pixel outside = engine::testing::pixel_at_screen_point(*before.picture, corner - inward * 8.0f);
            const float a = panel_colour.a;
            const auto laid = [&](float panel, int valley) { return panel * a + float(valley) / 255.0f * (1 - a); };
            const engine::Color expected{laid(panel_colour.r, outside.r), laid(panel_colour.g, outside.g),
                                         laid(panel_colour.b, outside.b), 1};
            EXPECT_TRUE(engine::testing::near_color(inside, expected, 30))
                << "panel corner " << fx << ", " << fy << ": " << inside << " over " << outside;
        }

    // Scoped: dark past the eyepiece's rim on every diagonal, bright inside its opening.
    const Image& scope = *through_scope.picture;
    const int cx = kWidth / 2, cy = kHeight / 2, off = int(kHeight * 0.39);
    for (const auto& [x, y] : {std::pair{cx - off, cy - off}, {cx + off, cy - off}, {cx - off, cy + off}, {cx + off, cy + off}})
        EXPECT_LT(brightness(pixel_at(scope, x, y)), 40) << "at " << x << ", " << y << ": " << pixel_at(scope, x, y);
    EXPECT_GT(mean_brightness_within(scope, kHeight * 0.3), 100.0);

    // The bullet camera shows another picture than the scope did.
    EXPECT_GT(changed_share(scope, *followed.picture), 0.3);
}

}  // namespace
}  // namespace app
