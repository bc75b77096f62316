// Level 10 shown in a small off-screen window while the bot plays it: the pictures a person sees
// before play (the objective panel over the valley, whose ground is grass lit along its slopes),
// through the raised scope (a dark ring around a bright opening, the clock readable over the ring)
// and during a followed shot (the bullet camera's view); and level 12 through the scope with the
// infrared vision on and after it; and the raised scope in windows shaped like a phone and a
// tablet. The pictures are kept under the build folder's test-artefacts/play_window.
#include "app/headless_runner.hpp"
#include "app/play_window.hpp"
#include "engine/anim/anim.hpp"
#include "engine/data/data.hpp"
#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui.hpp"
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/targets/targets.hpp"
#include "game/state/state.hpp"
#include "game/weapon/weapon.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "kits/wildlife/wildlife.hpp"
#include "tests/app/test_window.hpp"
#include "tests/engine/platform/test_display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <vector>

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

int brightness(Pixel p) { return (p.r + p.g + p.b) / 3; }

bool active_in_play(const engine::Handle<engine::SceneObject>& o) { return o && o->active_in_hierarchy(); }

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

/// A pixel of the picture where the valley's ground is seen, and how squarely the sun shines on
/// the ground there (0 to 1).
struct GroundPixel {
    Pixel colour;
    float sunlight;
};

/// The pixels of `picture` (taken through `camera`) that show the terrain's samples: each sample
/// in view, outside `covered`, that a ray from the camera meets first (so not behind the rock,
/// a boulder or a rise). The sunlight comes from the collider's own surface, so it says where the
/// ground should be lit whatever is drawn.
std::vector<GroundPixel> ground_in_view(engine::World& world, const engine::Camera& camera,
                                        const Image& picture, engine::Rect covered) {
    std::vector<GroundPixel> out;
    auto* physics = world.find_service<engine::Physics>();
    const engine::SceneObject* terrain = world.scene().find("Terrain");
    const auto* field = terrain ? terrain->get<engine::HeightFieldCollider>() : nullptr;
    const engine::Light* sun = nullptr;
    for (const engine::Light* l : world.scene().find_components<engine::Light>())
        if (l->type == engine::LightType::directional && l->is_active_and_enabled()) sun = l;
    if (!physics || !field || !sun || field->columns() < 2 || field->rows() < 2) return out;
    const engine::Vec3 to_sun = -sun->transform().forward();
    const engine::Vec3 eye = camera.transform().position();
    const engine::Vec3 origin = terrain->transform().position();
    const float dx = field->size().x / float(field->columns() - 1), dz = field->size().y / float(field->rows() - 1);
    for (int j = 0; j < field->rows(); ++j)
        for (int i = 0; i < field->columns(); ++i) {
            const float h = field->heights()[std::size_t(j * field->columns() + i)];
            const engine::Vec3 sample = origin + engine::Vec3{float(i) * dx, h, float(j) * dz};
            const engine::Vec3 seen = camera.screen_point_of(sample);
            const engine::Vec2 at{seen.x, seen.y};
            if (seen.z <= 0 || at.x < 2 || at.y < 2 || at.x > float(picture.width - 3) ||
                at.y > float(picture.height - 3))
                continue;
            if (engine::Rect{covered.x - 6, covered.y - 6, covered.width + 12, covered.height + 12}.contains(at))
                continue;
            std::optional<engine::RaycastHit> hit;
            const engine::Vec3 toward = sample - eye;
            if (!(hit = physics->raycast(eye, engine::normalized(toward), {.max_distance = engine::length(toward) + 2.0f})) ||
                hit->collider != field || engine::distance(hit->point, sample) > 1.0f)
                continue;
            out.push_back({engine::testing::pixel_at_screen_point(picture, at),
                           std::max(0.0f, engine::dot(hit->normal, to_sun))});
        }
    return out;
}

/// How much brighter the ground is seen per unit of sunlight (least squares): about 255 times the
/// ground's colour for a lit surface, near 0 for one drawn the same everywhere.
double brightness_per_sunlight(const std::vector<GroundPixel>& ground) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const GroundPixel& g : ground) {
        const double x = g.sunlight, y = brightness(g.colour);
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double spread = n * sxx - sx * sx;
    return spread > 1e-9 ? (n * sxy - sx * sy) / spread : 0.0;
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
    void SetUp() override { REQUIRE_DISPLAY(); }

    /// Opens a window of `width` x `height` pixels on `level`, played by the bot of `seed`
    /// unless `bot` is false.
    void play(int level, uint64_t seed, int width = kWidth, int height = kHeight, bool bot = true) {
        engine::log::set_console_level(engine::log::Level::warn);
        PlayOptions o;
        o.level = level;
        o.seed = seed;
        o.bot = bot;
        auto opened = window_test::open_window(o, width, height);
        ASSERT_TRUE(opened.desktop) << opened.error;
        // The bot plays: the window's devices must not take the controls from it.
        EXPECT_EQ(opened.chosen_device_controls, !bot);
        session = std::move(opened.session);
        desktop = std::move(opened.desktop);
    }
    /// Level 10 played by nobody, its objective confirmed and the view settled: the player's
    /// view, or null (with the failure recorded) when play did not begin.
    const engine::Camera* play_untouched_level10() {
        play(10, 2, kWidth, kHeight, /*bot=*/false);
        if (::testing::Test::HasFatalFailure()) return nullptr;
        for (int i = 0; i < 3; ++i) frame();
        const bool confirmed = engine::ui_press(session->world().scene(), "ObjectiveOkButton");
        EXPECT_TRUE(confirmed) << "the objective panel could not be confirmed";
        if (!confirmed) return nullptr;
        for (int i = 0; i < 10; ++i) frame();
        const game::Gun* gun = game::Gun::instance.get();
        return gun ? gun->NormalCamera.get() : nullptr;
    }

    void TearDown() override { close(); }
    void close() {
        desktop.reset();
        session.reset();
        game::reset_statics();
    }

    /// A copy of template `name` at `at`, turned by `rotation`, its navigation agent (if it has
    /// one) switched off so that it stays where it is put; null, with the failure recorded, when
    /// there is no such template.
    engine::SceneObject* place(const char* name, const engine::Vec3& at, const engine::Quat& rotation) {
        engine::SceneObject* prefab = engine::find_template(session->world(), name);
        EXPECT_NE(prefab, nullptr) << "no template " << name;
        if (!prefab) return nullptr;
        engine::SceneObject& copy = session->world().instantiate(*prefab, at, rotation);
        if (auto* agent = copy.get<engine::NavAgent>()) agent->set_enabled(false);
        return &copy;
    }

    /// Copies of the templates `names`, the i-th at `where(i)` turned by `rotation`, in order; a
    /// missing template is left out, its failure recorded.
    std::vector<engine::SceneObject*> place_each(std::span<const char* const> names,
                                                 const std::function<engine::Vec3(std::size_t)>& where,
                                                 const engine::Quat& rotation) {
        std::vector<engine::SceneObject*> copies;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (engine::SceneObject* copy = place(names[i], where(i), rotation)) copies.push_back(copy);
        return copies;
    }

    /// The window's picture `frames` frames on, kept as the artefact `file`.
    Image picture_after(int frames, const char* file) {
        for (int i = 0; i < frames; ++i) frame();
        Image picture = desktop->capture();
        engine::testing::keep_artefact(picture, file);
        return picture;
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

/// How far two pictures differ at a screen point (counted from the bottom-left).
int difference_at(const Image& a, const Image& b, const engine::Vec3& at) {
    return engine::testing::difference(engine::testing::pixel_at_screen_point(a, {at.x, at.y}),
                                       engine::testing::pixel_at_screen_point(b, {at.x, at.y}));
}

/// Expects the part named `part` of each of `figures` drawn: where `view` shows it, `after`
/// differs from `before`.
void expect_each_drawn(const engine::Camera& view, const Image& before, const Image& after,
                       const std::vector<engine::SceneObject*>& figures, const char* part) {
    for (const engine::SceneObject* figure : figures) {
        const engine::SceneObject* found = figure->find_descendant(part);
        if (!found) {
            ADD_FAILURE() << figure->name() << " has no " << part;
            continue;
        }
        EXPECT_GT(difference_at(before, after, view.screen_point_of(found->transform().position())), 60)
            << figure->name() << "'s " << part << " is not drawn";
    }
}

/// Expects each animal's chest drawn in its coat where `view` shows it, not in the valley's green
/// behind it.
void expect_each_chest_in_its_coat(const engine::Camera& view, const Image& picture,
                                   const std::vector<engine::SceneObject*>& animals) {
    for (const engine::SceneObject* animal : animals) {
        const engine::SceneObject* chest = animal->find_descendant("Chest");
        if (!chest) {
            ADD_FAILURE() << animal->name() << " has no chest";
            continue;
        }
        const engine::Vec3 at = view.screen_point_of(chest->transform().position());
        const Pixel p = engine::testing::pixel_at_screen_point(picture, {at.x, at.y});
        EXPECT_FALSE(p.g > p.r && p.g > p.b) << animal->name() << " is not drawn: " << p;
    }
}

TEST_F(PlayWindow, ShowsTheObjectivePanelThenTheScopeThenTheBulletCameraOfLevel10) {
    ASSERT_NO_FATAL_FAILURE(play(10, 2));
    Moment before{"before_play.png"}, through_scope{"scoped.png"}, followed{"followed_shot.png"};
    engine::Rect panel_rect{};
    engine::Color panel_colour{};
    std::vector<GroundPixel> ground;
    for (int i = 0; i < kFrameLimit && !followed.picture; ++i) {
        frame();
        const game::GamePlay_UI_Handler* hud = game::GamePlay_UI_Handler::instance.get();
        const bool briefing = hud && active_in_play(hud->ObjectivePanel);
        if (briefing && !before.picture) {
            const auto* place = hud->ObjectivePanel->get<engine::UiTransform>();
            const auto* image = hud->ObjectivePanel->get<engine::UiImage>();
            ASSERT_TRUE(place && image) << "the objective panel has no place or picture";
            panel_rect = place->screen_rect();
            panel_colour = image->color;
        }
        const bool had_before = before.picture.has_value();
        before.look(briefing, *desktop);
        if (before.picture && !had_before) {
            const engine::SceneObject* opening = session->world().scene().find("StartCamera");
            const engine::Camera* camera = opening ? opening->get<engine::Camera>() : nullptr;
            ASSERT_TRUE(camera) << "no opening camera";
            ground = ground_in_view(session->world(), *camera, *before.picture, panel_rect);
        }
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
    // text); just beside them, in the same row (the horizon runs across the rows), the valley
    // shows as it is.
    for (const float fx : {0.0f, 1.0f})
        for (const float fy : {0.0f, 1.0f}) {
            const engine::Vec2 corner{panel_rect.x + fx * panel_rect.width, panel_rect.y + fy * panel_rect.height};
            const engine::Vec2 inward{fx > 0 ? -1.0f : 1.0f, fy > 0 ? -1.0f : 1.0f};
            const engine::Vec2 inside_point = corner + inward * 8.0f;
            const Pixel inside = engine::testing::pixel_at_screen_point(*before.picture, inside_point);
            const Pixel outside = engine::testing::pixel_at_screen_point(
                *before.picture, inside_point - engine::Vec2{inward.x * 16.0f, 0.0f});
            const float a = panel_colour.a;
            const auto laid = [&](float panel, int valley) { return panel * a + float(valley) / 255.0f * (1 - a); };
            const engine::Color expected{laid(panel_colour.r, outside.r), laid(panel_colour.g, outside.g),
                                         laid(panel_colour.b, outside.b), 1};
            EXPECT_TRUE(engine::testing::near_color(inside, expected, 30))
                << "panel corner " << fx << ", " << fy << ": " << inside << " over " << outside;
        }

    // Before play, beside the panel: the valley's ground is grass, not a washed-out plane, and it
    // is lit along its slopes: ground turned toward the sun is seen brighter than ground turned
    // away from it.
    ASSERT_GE(ground.size(), 30u) << "too little of the valley's ground in view beside the panel";
    const auto near_white = std::count_if(ground.begin(), ground.end(), [](const GroundPixel& g) {
        return std::min({g.colour.r, g.colour.g, g.colour.b}) > 200;
    });
    EXPECT_LT(double(near_white), 0.05 * double(ground.size())) << near_white << " near-white ground pixels";
    std::vector<int> green;
    for (const GroundPixel& g : ground) green.push_back(g.colour.g - g.colour.b);
    std::nth_element(green.begin(), green.begin() + std::ptrdiff_t(green.size() / 2), green.end());
    EXPECT_GT(green[green.size() / 2], 25) << "the ground is grey or white, not grass or earth";
    EXPECT_GT(brightness_per_sunlight(ground), 40.0) << "the ground's brightness does not follow its slopes";

    // Scoped: dark past the eyepiece's rim on every diagonal, bright inside its opening.
    const Image& scope = *through_scope.picture;
    const int cx = kWidth / 2, cy = kHeight / 2, off = int(kHeight * 0.39);
    for (const auto& [x, y] : {std::pair{cx - off, cy - off}, {cx + off, cy - off}, {cx - off, cy + off}, {cx + off, cy + off}})
        EXPECT_LT(brightness(pixel_at(scope, x, y)), 40) << "at " << x << ", " << y << ": " << pixel_at(scope, x, y);
    // The opening shows the sunlit grass of the valley floor.
    EXPECT_GT(mean_brightness_within(scope, kHeight * 0.3), 70.0);

    // The level clock reads through the scope: light figures on the ring's dark ground.
    const engine::SceneObject* clock = session->world().scene().find("TimerText", true);
    ASSERT_NE(clock, nullptr);
    const engine::Rect clock_rect = clock->get<engine::UiTransform>()->screen_rect();
    int light = 0, dark = 0;
    for (float y = clock_rect.y; y < clock_rect.y + clock_rect.height; y += 1.0f)
        for (float x = clock_rect.x; x < clock_rect.x + clock_rect.width; x += 1.0f) {
            const int b = brightness(engine::testing::pixel_at_screen_point(scope, {x, y}));
            light += b > 180;
            dark += b < 40;
        }
    EXPECT_GT(light, 20) << "no figures of the clock show";
    EXPECT_GT(dark, int(clock_rect.width * clock_rect.height * 0.6f)) << "the clock is not over the ring";

    // The bullet camera shows another picture than the scope did.
    EXPECT_GT(changed_share(scope, *followed.picture), 0.3);
}

/// Where `animal`'s chest and its organs are seen, for the pictures through `camera`.
struct AnimalInView {
    engine::Vec2 chest;
    float radius;  ///< pixels its body spans around the chest, at the least
};

std::optional<AnimalInView> seen_animal(engine::World& world, const engine::Camera& camera, int width, int height) {
    for (game::DamageManager* d : world.scene().find_components<game::DamageManager>()) {
        const engine::SceneObject* chest = d->object().find_descendant("Chest");
        if (!chest || d->hp <= 0) continue;
        const engine::Vec3 centre = chest->transform().position();
        const engine::Vec3 at = camera.screen_point_of(centre);
        const engine::Vec3 above = camera.screen_point_of(centre + engine::Vec3{0, 0.3f, 0});
        const float radius = std::abs(above.y - at.y);
        if (at.z <= 0 || radius < 3.0f || at.x < 40 || at.y < 40 || at.x > float(width - 40) || at.y > float(height - 40))
            continue;
        return AnimalInView{{at.x, at.y}, radius};
    }
    return std::nullopt;
}

/// Mean brightness of the pixels between `inner` and `outer` pixels from `centre`.
double ring_brightness(const Image& image, engine::Vec2 centre, float inner, float outer) {
    double sum = 0;
    int count = 0;
    for (float dy = -outer; dy <= outer; dy += 2)
        for (float dx = -outer; dx <= outer; dx += 2) {
            const float r = std::hypot(dx, dy);
            if (r < inner || r > outer) continue;
            sum += brightness(engine::testing::pixel_at_screen_point(image, centre + engine::Vec2{dx, dy}));
            ++count;
        }
    return count ? sum / count : 0.0;
}

TEST_F(PlayWindow, TheInfraredVisionShowsTheAnimalsHotOverAColdValleyThenTheNormalLook) {
    ASSERT_NO_FATAL_FAILURE(play(12, 3));
    Moment infrared{"infrared_scoped.png"}, after{"after_infrared.png"};
    std::optional<AnimalInView> animal;
    for (int i = 0; i < kFrameLimit && !after.picture; ++i) {
        frame();
        const bool on = game::LevelsContoller::isInfrared;
        const game::Gun* gun = game::Gun::instance.get();
        const engine::Camera* view = gun ? gun->NormalCamera.get() : nullptr;
        if (!view) continue;
        const std::optional<AnimalInView> seen = seen_animal(session->world(), *view, kWidth, kHeight);
        const bool had = infrared.picture.has_value();
        infrared.look(on && scoped() && seen && seen->radius >= 4.0f, *desktop);
        if (infrared.picture && !had) {
            animal = seen;
            // Runs the vision into its last tenth of a second, so the same view is soon seen with
            // it off.
            if (game::LevelsContoller* levels = game::LevelsContoller::instance.get()) levels->infraTime = 0.1f;
        }
        after.look(infrared.picture && !on && scoped(), *desktop);
    }
    ASSERT_TRUE(infrared.picture) << "no animal was seen through the scope with the vision on";
    ASSERT_TRUE(after.picture) << "the scope was not raised after the vision ended";

    // The animal glows: far brighter than the cold valley around it.
    const Image& hot = *infrared.picture;
    const double body = ring_brightness(hot, animal->chest, 0.0f, animal->radius * 0.5f);
    const double around = ring_brightness(hot, animal->chest, animal->radius * 4.0f, animal->radius * 6.0f);
    EXPECT_GT(body, 2.5 * around) << "body " << body << ", around it " << around;
    EXPECT_LT(mean_brightness_within(hot, kHeight * 0.3), 60.0) << "the valley is not dark and cold";
    // Its organs are drawn: they show through the body, redder than the glow of the body alone.
    int organ_pixels = 0;
    for (float dy = -animal->radius; dy <= animal->radius; dy += 1)
        for (float dx = -animal->radius * 2; dx <= animal->radius * 2; dx += 1) {
            const Pixel p = engine::testing::pixel_at_screen_point(hot, animal->chest + engine::Vec2{dx, dy});
            organ_pixels += p.r > 200 && p.r - p.g > 70;
        }
    EXPECT_GT(organ_pixels, 0) << "no organ shows through the body";

    // Once the vision is off, the scope shows the sunlit valley again and the animal its coat.
    EXPECT_GT(mean_brightness_within(*after.picture, kHeight * 0.3), 70.0);
    EXPECT_LT(ring_brightness(*after.picture, animal->chest, 0.0f, animal->radius * 0.5f), 0.8 * body);
}

/// The raised scope of a phone and of a tablet: the ring dark to the screen's sides and round in
/// the middle, the clock light over it, every control on the screen. The pictures are kept.
TEST_F(PlayWindow, TheScopeAndTheControlsFitAPhoneAndATabletShape) {
    struct Shape {
        const char* artefact;
        int width, height;
    } shapes[] = {{"scoped_19.5x9.png", 780, 360}, {"scoped_4x3.png", 512, 384}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.artefact);
        close();
        ASSERT_NO_FATAL_FAILURE(play(10, 2, shape.width, shape.height, false));
        ASSERT_TRUE(session && desktop);
        // Play begins and the sight goes up as a player's taps would have it, once the scene's
        // components have started.
        for (int i = 0; i < 3; ++i) frame();
        ASSERT_TRUE(engine::ui_press(session->world().scene(), "ObjectiveOkButton"));
        game::GunHanddle* rig = session->world().scene().find("Player")->get<game::GunHanddle>();
        ASSERT_NE(rig, nullptr);
        rig->Zoom();
        Moment through_scope{shape.artefact};
        for (int i = 0; i < 120 && !through_scope.picture; ++i) {
            frame();
            through_scope.look(scoped(), *desktop);
        }
        ASSERT_TRUE(through_scope.picture) << "the scope was never raised";
        const Image& scope = *through_scope.picture;
        ASSERT_EQ(scope.width, shape.width);
        ASSERT_EQ(scope.height, shape.height);

        // Dark at both sides of the screen and past the rim on the lower diagonals (the score
        // lines are written over the upper left), where no control lies; bright in the round
        // opening in the middle. Picture rows count from the top.
        engine::Scene& scene = session->world().scene();
        const int cx = shape.width / 2, cy = shape.height / 2, off = int(shape.height * 0.39);
        for (const auto& [x, y] : {std::pair{cx - off, cy + off}, {cx + off, cy + off}, {2, cy}, {shape.width - 3, cy}}) {
            if (engine::ui_object_at(scene, {float(x), float(shape.height - 1 - y)})) continue;
            EXPECT_LT(brightness(pixel_at(scope, x, y)), 40) << "at " << x << ", " << y << ": " << pixel_at(scope, x, y);
        }
        EXPECT_GT(mean_brightness_within(scope, shape.height * 0.3), 70.0);

        // Every play control on the screen, and the clock light on the ring's dark ground.
        const engine::Rect screen{0, 0, float(shape.width), float(shape.height)};
        for (const char* name : {"FireButton", "ZoomButton", "ReloadButton", "SwitchGunButton", "PauseButton",
                                 "HoldBreathButton", "TimerText", "HuntedAnimal", "ZoomSlider"}) {
            const engine::SceneObject* o = scene.find(name, true);
            ASSERT_NE(o, nullptr) << name;
            const engine::Rect r = o->get<engine::UiTransform>()->screen_rect();
            EXPECT_TRUE(screen.contains(r.min()) && screen.contains(r.max())) << name << " is cut off";
        }
        const engine::Rect clock = scene.find("TimerText", true)->get<engine::UiTransform>()->screen_rect();
        int light = 0, dark = 0;
        for (float y = clock.y; y < clock.y + clock.height; y += 1.0f)
            for (float x = clock.x; x < clock.x + clock.width; x += 1.0f) {
                const int b = brightness(engine::testing::pixel_at_screen_point(scope, {x, y}));
                light += b > 180;
                dark += b < 40;
            }
        EXPECT_GT(light, 10) << "no figures of the clock show";
        EXPECT_GT(dark, int(clock.width * clock.height * 0.5f)) << "the clock is not over the ring";
    }
}

TEST(PlayWindowOptions, TheBotAReplayOrARecordingStepTheFramesOfAHeadlessRun) {
    struct Case {
        bool bot;
        const char* input;
        const char* record;
        bool fixed_frames, device_controls;
    } cases[] = {
        {false, "", "", false, true},                                    // a person plays in real time
        {true, "", "", true, false},                                     // the bot plays its headless run
        {false, "tests/scenarios/fixtures/confirm_then_restart.json", "", true, false},  // a replay
        {false, "", "run.json", true, true},                             // a person's run, recorded
    };
    for (const Case& k : cases) {
        const io_test::TempFolder data;
        PlayOptions o;
        o.data_dir = data.path().string();
        o.bot = k.bot;
        o.input_file = k.input[0] ? window_test::source_dir() / k.input : std::filesystem::path{};
        o.record_file = k.record[0] ? std::filesystem::temp_directory_path() / k.record : std::filesystem::path{};
        o.assets = window_test::source_dir() / "assets";
        o.settings_in_memory = true;
        auto made = PlaySession::create(o);
        ASSERT_TRUE(made) << made.error();
        auto options = play_desktop_options(*made.value(), WindowSettings{});
        ASSERT_TRUE(options) << options.error();
        EXPECT_EQ(options.value().frame_seconds.has_value(), k.fixed_frames) << k.input << k.record;
        if (k.fixed_frames) {
            EXPECT_DOUBLE_EQ(*options.value().frame_seconds, kHeadlessFrameSeconds);
        }
        EXPECT_EQ(options.value().device_controls, k.device_controls) << k.input << k.record;
        made.value().reset();
        game::reset_statics();
        if (k.record[0]) std::filesystem::remove(o.record_file);
    }
}

TEST(PlayWindowLooks, TheAimMarkIsAnOpenCrossWhoseMiddleLeavesAFarTargetInView) {
    const io_test::TempFolder data;
    PlayOptions o;
    o.level = 7;  // the helicopter pilot, some 330 m off
    o.data_dir = data.path().string();
    o.assets = window_test::source_dir() / "assets";
    o.settings_in_memory = true;
    auto made = PlaySession::create(o);
    ASSERT_TRUE(made) << made.error();
    PlaySession& session = *made.value();
    for (int i = 0; i < 3; ++i) {
        session.world().step(kHeadlessFrameSeconds);
        session.after_frame();
    }
    dress_scene_for_window();
    const game::Gun* gun = game::Gun::instance.get();
    ASSERT_NE(gun, nullptr);
    const engine::UiImage* mark = gun->simpleAim.get();
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(mark->sprite(), nullptr) << "the mark is a solid square";
    const engine::Texture& t = *mark->sprite()->texture;
    const auto texel = [&](float fx, float fy) {
        const int x = std::clamp(int(fx * float(t.width)), 0, t.width - 1);
        const int y = std::clamp(int(fy * float(t.height)), 0, t.height - 1);
        return &t.pixels[(std::size_t(y) * std::size_t(t.width) + std::size_t(x)) * 4];
    };
    // Clear across the middle, diagonals included: what lies under the aim shows through.
    const float clear = AimMarkLook::kClearMiddle * 0.5f * 0.9f;
    for (float fy = 0.5f - clear; fy <= 0.5f + clear; fy += 0.02f)
        for (float fx = 0.5f - clear; fx <= 0.5f + clear; fx += 0.02f)
            EXPECT_EQ(texel(fx, fy)[3], 0) << "at " << fx << ", " << fy;
    // Four white arms (the image's colour, red or green, tints them) reach toward the edges.
    for (const auto& [fx, fy] : {std::pair{0.5f, 0.15f}, {0.5f, 0.85f}, {0.15f, 0.5f}, {0.85f, 0.5f}}) {
        const uint8_t* p = texel(fx, fy);
        EXPECT_EQ(p[3], 255) << "no arm at " << fx << ", " << fy;
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 255);
    }
    // The colour the shot reads stays the aim ray's own, pure red or pure green.
    const engine::Color c = mark->color;
    EXPECT_TRUE((c.r == 1.0f && c.g == 0.0f) || (c.r == 0.0f && c.g == 1.0f)) << c.r << ", " << c.g;
    made.value().reset();
    game::reset_statics();
}

TEST_F(PlayWindow, TheSixAnimalsStandInFrontOfTheRifleEachInItsOwnColours) {
    const engine::Camera* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = play_untouched_level10());
    ASSERT_NE(view, nullptr);
    // Side by side across the view, 14 m out, at the camera's height less a little.
    const char* const animals[] = {"Deer", "RedDeer", "Elephant", "Hippo", "Lion", "Tiger"};
    const engine::Vec3 eye = view->transform().position();
    const engine::Vec3 forward = view->transform().forward(), right = view->transform().right();
    const std::vector<engine::SceneObject*> shown = place_each(
        animals,
        [&](std::size_t i) { return eye + forward * 16.0f + right * ((float(i) - 2.5f) * 4.2f) - engine::Vec3{0, 2.2f, 0}; },
        engine::look_rotation(-right));
    ASSERT_EQ(shown.size(), std::size(animals));
    const Image picture = picture_after(kSettleFrames, "six_animals.png");
    // Each animal's coat shows where it stands.
    expect_each_chest_in_its_coat(*view, picture, shown);
}

// The rifle view draws the player's layer alone; the scene's sun must light it there as the
// shop's light does, or the rifle under the view is a dark silhouette.
TEST_F(PlayWindow, TheRifleOfTheUnscopedViewShowsItsStocksWoodLitByTheSun) {
    ASSERT_NO_FATAL_FAILURE(play_untouched_level10());
    const engine::SceneObject* gun_view = session->world().scene().find("GunView");
    ASSERT_NE(gun_view, nullptr);
    const engine::Camera* rifle_camera = gun_view->get<engine::Camera>();
    ASSERT_NE(rifle_camera, nullptr);
    // An untouched career holds rifle 0, whose plain stock narrows to a wrist behind the trigger.
    const engine::SceneObject* wrist = gun_view->find_descendant("RifleModel0Wrist");
    ASSERT_TRUE(wrist && wrist->active_in_hierarchy()) << "rifle 0 is not in the view";
    const auto* renderer = wrist->get<engine::MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->material());
    const engine::Color wood = renderer->material()->color();
    // Play raises the rifle from below its rest; two seconds settle it there.
    for (int i = 0; i < 120; ++i) frame();
    const Image picture = desktop->capture();
    engine::testing::keep_artefact(picture, "unscoped_rifle.png");

    // The top of the wrist behind the trigger: the receiver and the scope hide the forend.
    const engine::Vec3 at = rifle_camera->screen_point_of(wrist->transform().transform_point({0, 0.5f, 0}));
    ASSERT_GT(at.z, 0.0f);
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx, ++n) {
            const Pixel p = engine::testing::pixel_at_screen_point(picture, {at.x + float(dx), at.y + float(dy)});
            r += p.r, g += p.g, b += p.b;
        }
    const Pixel seen{r / n, g / n, b / n};
    SCOPED_TRACE(::testing::Message() << "the wrist shows " << seen << " for its wood "
                                      << wood.r << ", " << wood.g << ", " << wood.b);
    // Lit by the sun from above and behind, its top shows the wood's own colour, give or take
    // the shading; the ambient alone left it at a fifth of that.
    EXPECT_TRUE(engine::testing::near_color(seen, wood, 30));
}

/// Degrees between the two legs of a figure: how far apart its stride holds them.
float stride_degrees(const engine::SceneObject& body, const char* left, const char* right) {
    const engine::SceneObject* l = body.find_child(left);
    const engine::SceneObject* r = body.find_child(right);
    return l && r ? engine::angle_between(l->transform().local_rotation(), r->transform().local_rotation()) : 0.0f;
}

/// Share of the pixels that changed clearly between two pictures, within the screen box spanned
/// by `corners` (screen points, counted from the bottom-left).
double changed_share_within(const Image& a, const Image& b, const std::vector<engine::Vec3>& corners) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Vec3& c : corners) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    int changed = 0, count = 0;
    for (float y = std::max(y0, 0.0f); y <= std::min(y1, float(a.height - 1)); y += 1.0f)
        for (float x = std::max(x0, 0.0f); x <= std::min(x1, float(a.width - 1)); x += 1.0f, ++count)
            changed += engine::testing::difference(engine::testing::pixel_at_screen_point(a, {x, y}),
                                                   engine::testing::pixel_at_screen_point(b, {x, y})) > 60;
    return count ? double(changed) / count : 0.0;
}

TEST_F(PlayWindow, AWalkingSoldierAndAWalkingDeerSwingTheirLegsFromOneStrideToTheNext) {
    const engine::Camera* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = play_untouched_level10());
    ASSERT_NE(view, nullptr);
    const engine::Vec3 eye = view->transform().position();
    const engine::Vec3 forward = view->transform().forward(), right = view->transform().right();
    const auto broadside = [&](const char* name, float across, float ahead, float below) -> engine::SceneObject& {
        return *place(name, eye + forward * ahead + right * across - engine::Vec3{0, below, 0},
                      engine::look_rotation(-right));
    };
    // Broadside, walking on the spot: the soldier's wandering would play his walk the same way,
    // the deer's animator picks its walk from its speed.
    engine::SceneObject& soldier = broadside("Soldier", -2.0f, 7.0f, 1.7f);
    engine::SceneObject& deer = broadside("Deer", 2.2f, 8.0f, 1.7f);
    deer.get<wildlife::AnimalBehaviour>()->set_enabled(false);
    deer.get<engine::Animator>()->set_float("Speed", 1.0f);
    ASSERT_TRUE(soldier.get<engine::AnimationPlayer>()->cross_fade("Walk", 0.2));
    for (int i = 0; i < kSettleFrames; ++i) frame();

    // Mid-stride (legs well apart), then half a stride later when the legs have swapped.
    const auto apart = [&] { return stride_degrees(soldier, "Figure/LegL", "Figure/LegR") > 40.0f; };
    for (int i = 0; i < 120 && !apart(); ++i) frame();
    ASSERT_TRUE(apart()) << "the soldier's legs never part";
    EXPECT_GT(stride_degrees(deer, "Spine/LegFL", "Spine/LegFR"), 20.0f) << "the deer's legs keep together";
    const Image first = desktop->capture();
    engine::testing::keep_artefact(first, "walking_mid_stride.png");
    const float left_before = soldier.find_child("Figure/LegL")->transform().local_euler_angles().x;
    for (int i = 0; i < 33; ++i) frame();  // half of the 1.1 s walk
    const Image second = desktop->capture();
    engine::testing::keep_artefact(second, "walking_next_stride.png");
    const float left_after = soldier.find_child("Figure/LegL")->transform().local_euler_angles().x;
    EXPECT_GT(std::abs(engine::delta_angle(left_before, left_after)), 30.0f);

    // Where each figure's legs are on the screen, the pictures differ: the legs moved.
    const auto legs_box = [&](const engine::SceneObject& body, float hip_height, float half_width) {
        const engine::Vec3 feet = body.transform().position();
        const engine::Vec3 along = body.transform().forward() * half_width;
        const engine::Vec3 up{0, hip_height, 0};
        return std::vector<engine::Vec3>{view->screen_point_of(feet - along), view->screen_point_of(feet + along),
                                         view->screen_point_of(feet + up - along), view->screen_point_of(feet + up + along)};
    };
    EXPECT_GT(changed_share_within(first, second, legs_box(soldier, 0.9f, 0.45f)), 0.05) << "the soldier's legs";
    EXPECT_GT(changed_share_within(first, second, legs_box(deer, 0.9f, 0.9f)), 0.05) << "the deer's legs";
    // Above the legs the soldier stands as he stood: the change is the stride, not a redraw.
    const engine::Vec3 chest = soldier.transform().position() + engine::Vec3{0, 1.25f, 0};
    const engine::Vec3 at = view->screen_point_of(chest);
    EXPECT_LT(difference_at(first, second, at), 60);
}

TEST_F(PlayWindow, TheMissionsFiguresSitSlumpAndWearTheirLooks) {
    const engine::Camera* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = play_untouched_level10());
    ASSERT_NE(view, nullptr);
    const Image empty = desktop->capture();
    const engine::Vec3 eye = view->transform().position();
    const engine::Vec3 forward = view->transform().forward(), right = view->transform().right();
    // In a row across the view, 6 m out, a little below the eye, three quarters toward it: the
    // seated pilot and his three slumps, the don in his white suit and hat, the sniper aiming.
    const char* const figures[] = {"Pilot", "PilotDead0", "PilotDead1", "PilotDead2", "Don", "Sniper"};
    const std::vector<engine::SceneObject*> shown = place_each(
        figures,
        [&](std::size_t i) { return eye + forward * 6.0f + right * ((float(i) - 4.2f) * 1.05f) - engine::Vec3{0, 1.5f, 0}; },
        engine::look_rotation(-forward * 0.8f - right * 0.6f));
    ASSERT_EQ(shown.size(), std::size(figures));
    const Image picture = picture_after(60, "mission_figures.png");  // the slumps play out
    // Each figure's head is drawn where it sits, slumps or stands.
    expect_each_drawn(*view, empty, picture, shown, "HeadMesh");
    // Seated, the head is lower than standing by the seat's drop; slumped forward, lower still.
    const auto head_height = [&](std::size_t i) {
        return shown[i]->find_descendant("HeadMesh")->transform().position().y - shown[i]->transform().position().y;
    };
    EXPECT_NEAR(head_height(0), 1.62f - 0.45f, 0.05f) << "the pilot sits";
    EXPECT_LT(head_height(1), head_height(0) - 0.1f) << "slumped forward";
    EXPECT_NEAR(head_height(5), 1.62f, 0.05f) << "the sniper stands";
}

TEST_F(PlayWindow, TheStandingDeadLieOnTheGroundInTheirOwnLooks) {
    const engine::Camera* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = play_untouched_level10());
    ASSERT_NE(view, nullptr);
    const Image empty = desktop->capture();
    const engine::Vec3 eye = view->transform().position();
    const engine::Vec3 forward = view->transform().forward(), right = view->transform().right();
    // In three rows of two, 5 to 10 m out on the rock, broadside to the view: the soldier on his
    // back, on his face and curled on his side, the sniper, the don and the bomber.
    const char* const bodies[] = {"SoldierDead0", "SoldierDead1", "SoldierDead2", "SniperDead0", "DonDead1", "BomberDead2"};
    const std::vector<engine::SceneObject*> shown = place_each(
        bodies,
        [&](std::size_t i) {
            return eye + forward * (5.0f + 2.5f * float(i / 2)) + right * (float(i % 2) * 2.3f - 2.6f) -
                   engine::Vec3{0, 1.6f, 0};
        },
        engine::look_rotation(right));
    ASSERT_EQ(shown.size(), std::size(bodies));
    const Image picture = picture_after(90, "dead_bodies.png");  // the falls play out
    for (engine::SceneObject* body : shown) {
        const engine::SceneObject* head = body->find_descendant("HeadMesh");
        ASSERT_NE(head, nullptr) << body->name();
        EXPECT_LT(head->transform().position().y - body->transform().position().y, 0.45f) << body->name() << " lies";
    }
    expect_each_drawn(*view, empty, picture, shown, "HeadMesh");
}

TEST_F(PlayWindow, TheElephantFeedsWithItsTrunkBesideTheBigCats) {
    const engine::Camera* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = play_untouched_level10());
    ASSERT_NE(view, nullptr);
    const Image empty = desktop->capture();
    const engine::Vec3 eye = view->transform().position();
    const engine::Vec3 forward = view->transform().forward(), right = view->transform().right();
    const auto broadside = [&](const char* name, float across, float ahead, float below) -> engine::SceneObject& {
        engine::SceneObject& copy = *place(name, eye + forward * ahead + right * across - engine::Vec3{0, below, 0},
                                           engine::look_rotation(-right));
        copy.get<wildlife::AnimalBehaviour>()->set_enabled(false);
        return copy;
    };
    // Broadside and standing: the elephant in the middle, a lion and a tiger in front of it.
    engine::SceneObject& elephant = broadside("Elephant", 0.0f, 16.0f, 3.0f);
    broadside("Lion", -3.2f, 8.0f, 1.8f);
    broadside("Tiger", 3.2f, 8.0f, 1.8f);
    const engine::SceneObject* tip_bone = elephant.find_descendant("Trunk3");
    ASSERT_NE(tip_bone, nullptr);
    const auto tip = [&] { return view->screen_point_of(tip_bone->transform().transform_point({0, -0.5f, 0})); };
    // Groping the grass a second in, then curled up to its mouth five seconds later.
    for (int i = 0; i < 60; ++i) frame();
    const Image hanging = desktop->capture();
    const engine::Vec3 low = tip();
    engine::testing::keep_artefact(hanging, "elephant_feeding_down.png");
    for (int i = 0; i < 5 * 60; ++i) frame();
    const Image curled = desktop->capture();
    const engine::Vec3 high = tip();
    engine::testing::keep_artefact(curled, "elephant_feeding_up.png");
    EXPECT_GT(high.y - low.y, 20.0f) << "the trunk's tip rises on the screen";
    for (const auto& [picture, at] : {std::pair{&hanging, low}, std::pair{&curled, high}})
        EXPECT_GT(difference_at(empty, *picture, at), 60)
            << "the trunk's tip is drawn where it is";
}

TEST_F(PlayWindow, TheSixAnimalsShowInTheirOwnShapesThroughTheScopeAt100Metres) {
    const engine::Camera* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = play_untouched_level10());
    ASSERT_NE(view, nullptr);
    session->world().scene().find("Player")->get<game::GunHanddle>()->Zoom();
    for (int i = 0; i < 120 && !scoped(); ++i) frame();
    ASSERT_TRUE(scoped()) << "the scope was never raised";
    const engine::SceneObject* scope_view = session->world().scene().find("FPSCamera");
    ASSERT_NE(scope_view, nullptr);
    const engine::Camera* scope = scope_view->get<engine::Camera>();
    ASSERT_NE(scope, nullptr);
    // Two rows of three 100 m out along the sight, broadside, within the scope's opening (in the
    // air where the valley lies lower: the looks are what is seen).
    const engine::Vec3 eye = scope->transform().position();
    const engine::Vec3 forward = scope->transform().forward(), right = scope->transform().right();
    const float reach = 100.0f * std::tan(glm::radians(scope->field_of_view() / 2)) * 0.5f;
    const char* const animals[] = {"Deer", "RedDeer", "Lion", "Elephant", "Hippo", "Tiger"};
    const std::vector<engine::SceneObject*> shown = place_each(
        animals,
        [&](std::size_t i) {
            return eye + forward * 100.0f + right * (float(i % 3) - 1.0f) * reach * 0.9f -
                   engine::Vec3{0, 1.0f + 4.5f * float(i / 3), 0};
        },
        engine::look_rotation(-right));
    ASSERT_EQ(shown.size(), std::size(animals));
    for (engine::SceneObject* animal : shown) animal->get<wildlife::AnimalBehaviour>()->set_enabled(false);
    const Image picture = picture_after(kSettleFrames, "six_animals_100m_scoped.png");
    expect_each_chest_in_its_coat(*scope, picture, shown);
}

TEST_F(PlayWindow, TheAnimalsDeadLieInTheirOwnShapes) {
    const engine::Camera* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = play_untouched_level10());
    ASSERT_NE(view, nullptr);
    const Image empty = desktop->capture();
    const engine::Vec3 eye = view->transform().position();
    const engine::Vec3 forward = view->transform().forward(), right = view->transform().right();
    // Two rows of three, broadside, on their sides and collapsed where they stood.
    const char* const bodies[] = {"DeerDead0", "ElephantDead2", "LionDead1", "RedDeerDead1", "HippoDead2", "TigerDead0"};
    const std::vector<engine::SceneObject*> shown = place_each(
        bodies,
        [&](std::size_t i) {
            return eye + forward * (12.0f + 8.0f * float(i / 3)) + right * ((float(i % 3) - 1.3f) * 5.5f) -
                   engine::Vec3{0, 2.5f, 0};
        },
        engine::look_rotation(-right));
    ASSERT_EQ(shown.size(), std::size(bodies));
    const Image picture = picture_after(90, "dead_animals.png");  // the falls play out
    expect_each_drawn(*view, empty, picture, shown, "Spine");
}

}  // namespace
}  // namespace app
