#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "kits/bullettime/bullettime.hpp"
#include "tests/engine/platform/desktop_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace engine {
namespace {

using testing::near_color;
using testing::Pixel;
using testing::pixel_at;
using testing::pixel_at_screen_point;

class SceneDrawingTest : public DesktopTest {};

TEST_F(SceneDrawingTest, AnUnlitBoxShowsItsColourWhereTheCameraSeesIt) {
    box({0, 0, 6}, flat(kRed));
    box({2, 1, 8}, flat(kGreen), {0.6f, 0.6f, 0.6f});
    const Image image = frame("unlit_boxes.png");
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(near_color(pixel_at(image, kWidth / 2, kHeight / 2), kRed)) << pixel_at(image, kWidth / 2, kHeight / 2);
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, seen_at({2, 1, 8})), kGreen));
    EXPECT_TRUE(near_color(pixel_at(image, 2, 2), kBackground));
    EXPECT_TRUE(near_color(pixel_at(image, kWidth - 3, kHeight - 3), kBackground));
    // Nothing else: the left edge of the middle row is background.
    EXPECT_TRUE(near_color(pixel_at(image, 5, kHeight / 2), kBackground));
}

TEST_F(SceneDrawingTest, TheSunLightsTheFacesTurnedToIt) {
    // Turned 45 degrees, the box shows its -X face on the left and its +Z... faces; the sun
    // shines along -X, so the face whose normal points to +X is the bright one.
    SceneObject& b = box({0, 0, 5}, lit({1, 1, 1, 1}), {1.5f, 1.5f, 1.5f});
    b.transform().set_euler_angles({0, 45, 0});
    SceneObject& sun = world.create_object("Sun");
    sun.transform().set_rotation(look_rotation(axis::left));
    sun.add<Light>().intensity = 0.8f;
    world.service<RenderSettings>().set_ambient_light({0.2f, 0.2f, 0.2f, 1});
    const Image image = frame("lit_box.png");
    const Pixel left = pixel_at_screen_point(image, seen_at({-0.4f, 0, 4.6f}));
    const Pixel right = pixel_at_screen_point(image, seen_at({0.4f, 0, 4.6f}));
    // Right face normal (0.7, 0, -0.7): lit by about 0.8 * 0.7 over the ambient 0.2.
    EXPECT_GT(right.r, left.r + 60) << "left " << left << " right " << right;
    EXPECT_NEAR(left.r, 51, 8);  // the ambient light alone
    EXPECT_NEAR(right.r, int(255 * (0.2f + 0.8f * std::sqrt(0.5f))), 10);
}

TEST_F(SceneDrawingTest, ANarrowerFieldOfViewZoomsIn) {
    box({0, 0, 20}, flat(kRed), {2, 2, 0.1f});
    camera->set_field_of_view(60);
    const int wide = row_width_of(frame("zoom_wide.png"), kRed);
    camera->set_field_of_view(15);
    const int narrow = row_width_of(frame("zoom_narrow.png"), kRed);
    ASSERT_GT(wide, 2);
    const float expected = std::tan(30 * kDegToRad) / std::tan(7.5f * kDegToRad);
    EXPECT_NEAR(float(narrow) / float(wide), expected, expected * 0.15f) << wide << " -> " << narrow;
}

TEST_F(SceneDrawingTest, TheKitCameraDrawsOverTheOthersWhileItHasTheView) {
    box({0, 0, 6}, flat(kRed));
    box({30, 0, 6}, flat(kGreen));
    SceneObject& kit = world.create_object("ActionCamera");
    kit.transform().set_position({30, 0, 0});
    auto& action = kit.add<bullettime::ActionCamera>();
    action.ActionDuration = 100.0f;
    kit.get<Camera>()->set_clear_mode(ClearMode::solid);
    const Pixel centre_before = pixel_at(frame(), kWidth / 2, kHeight / 2);
    EXPECT_TRUE(near_color(centre_before, kRed)) << centre_before;

    action.look_at_position({30, 0, 6});
    action.take_over_view();
    const Pixel centre_in_action = pixel_at(frame("kit_camera.png"), kWidth / 2, kHeight / 2);
    EXPECT_TRUE(near_color(centre_in_action, kGreen)) << centre_in_action;

    action.stop_action();
    EXPECT_TRUE(near_color(pixel_at(frame(), kWidth / 2, kHeight / 2), kRed));
}

TEST_F(SceneDrawingTest, TheColourFilterGradesWhatItsCameraShows) {
    box({0, 0, 6}, flat(kRed));
    auto& filter = camera->object().add<effects::ColorFilter>();
    filter.FilterColor = {1.0f, 0.55f, 0.15f, 1};
    filter.Saturation = 0.4f;
    filter.Contrast = 1.3f;
    const Image graded = frame("colour_filter.png");
    for (const auto& [where, original] : {std::pair{Vec2{kWidth / 2, kHeight / 2}, kRed},
                                          std::pair{Vec2{3, 3}, kBackground}}) {
        const Pixel p = pixel_at(graded, int(where.x), int(where.y));
        EXPECT_TRUE(near_color(p, filter.apply(original), 8)) << p;
        EXPECT_FALSE(near_color(p, original, 20)) << p;
    }
    filter.set_enabled(false);
    EXPECT_TRUE(near_color(pixel_at(frame(), kWidth / 2, kHeight / 2), kRed));
}

TEST_F(SceneDrawingTest, BlurFocusSoftensWhatLiesOutsideTheFocus) {
    // A white board whose right edge crosses the centre, on a black wall half a metre behind.
    box({-1.5f, 0, 5}, flat({1, 1, 1, 1}), {3, 3, 1});
    box({0, 0, 6}, flat({0, 0, 0, 1}), {20, 20, 1});
    auto& blur = camera->object().add<effects::BlurFocus>();
    blur.MaxBlur = 6;
    blur.FocusRange = 2;
    blur.Falloff = 2;
    // Pixels of the middle row between dark and bright: how wide the edge is.
    const auto edge_width = [&](const Image& image) {
        int soft = 0;
        for (int x = 0; x < image.width; ++x) {
            const int v = pixel_at(image, x, image.height / 2).r;
            soft += v > 25 && v < 230;
        }
        return soft;
    };
    blur.FocusDistance = 4.5f;
    const int sharp = edge_width(frame("blur_in_focus.png"));
    blur.FocusDistance = 40;
    const int blurred = edge_width(frame("blur_out_of_focus.png"));
    EXPECT_LE(sharp, 2);
    EXPECT_GE(blurred, 5);
}

TEST_F(SceneDrawingTest, FramesWithAndWithoutAnEffectEachShowTheirOwnPicture) {
    // A frame without an effect goes straight into the window, one with an effect through the
    // frame's targets; each capture is of its own frame, never of the other way's last picture.
    // The green box lies in front of the red one but is made after it, so only the depth keeps
    // it in front.
    box({0, 0, 8}, flat(kRed), {3, 3, 1});
    box({0, 0, 5}, flat(kGreen));
    auto& filter = camera->object().add<effects::ColorFilter>();
    filter.FilterColor = {1.0f, 0.55f, 0.15f, 1};
    filter.Saturation = 0.4f;
    const Vec2 centre{kWidth / 2, kHeight / 2}, beside = seen_at({1.2f, 0, 8});
    const auto looks = [&](const Image& image, bool graded) {
        for (const auto& [where, original] : {std::pair{centre, kGreen}, std::pair{beside, kRed}, std::pair{Vec2{3, 3}, kBackground}}) {
            const Color expected = graded ? filter.apply(original) : original;
            const Pixel p = pixel_at_screen_point(image, where);
            EXPECT_TRUE(near_color(p, expected, 8)) << (graded ? "graded " : "plain ") << p << " at " << where.x << ", " << where.y;
        }
    };
    std::vector<Image> plain;
    for (const bool graded : {false, true, false, true, false}) {
        filter.set_enabled(graded);
        const Image image = frame();
        looks(image, graded);
        if (graded) continue;
        plain.push_back(image);
        // Taking the picture again changes nothing of it.
        EXPECT_EQ(desktop->capture().rgba, image.rgba);
    }
    EXPECT_EQ(plain.front().rgba, plain.back().rgba);
}

TEST_F(SceneDrawingTest, FogFadesFarSurfacesTowardItsColour) {
    RenderSettings& s = world.service<RenderSettings>();
    const Color fog{0.7f, 0.7f, 0.7f, 1};
    s.set_fog(true);
    s.set_fog_mode(FogMode::linear);
    s.set_fog_range(0, 100);
    s.set_fog_color(fog);
    box({0, 0, 80.5f}, flat(kRed), {20, 20, 1});
    const Image image = frame("fog.png");
    // The face nearest the camera lies 80 m away: a fifth of the colour is left.
    const float keep = (100.0f - 80.0f) / 100.0f;
    EXPECT_TRUE(near_color(pixel_at(image, kWidth / 2, kHeight / 2), lerp(fog, kRed, keep), 6))
        << pixel_at(image, kWidth / 2, kHeight / 2);
}

struct DrawnFog {
    FogMode mode;
    float distance;  // metres to the wall's face
};

TEST_F(SceneDrawingTest, EachFogModeMixesInTheAmountTheSettingsGiveForThatDistance) {
    // What a level's fog hides is judged with `fog_amount`; the drawing must agree with it.
    RenderSettings& s = world.service<RenderSettings>();
    const Color fog{0.7f, 0.7f, 0.7f, 1};
    s.set_fog(true);
    s.set_fog_color(fog);
    s.set_fog_density(0.01f);
    s.set_fog_range(20, 120);
    SceneObject& wall = box({0, 0, 0}, flat(kRed), {20, 20, 1});
    for (const DrawnFog c : {DrawnFog{FogMode::linear, 70}, DrawnFog{FogMode::exponential, 50},
                             DrawnFog{FogMode::exponential_squared, 120}}) {
        s.set_fog_mode(c.mode);
        wall.transform().set_position({0, 0, c.distance + 0.5f});
        const Pixel centre = pixel_at(frame(), kWidth / 2, kHeight / 2);
        const float amount = s.fog_amount(c.distance);
        ASSERT_GT(amount, 0.3f);
        ASSERT_LT(amount, 0.9f);
        EXPECT_TRUE(near_color(centre, lerp(kRed, fog, amount), 6))
            << "mode " << int(c.mode) << " at " << c.distance << " m: " << centre;
    }
}

TEST_F(SceneDrawingTest, FogThatFollowsTheSkyFadesFarSurfacesIntoTheSkysHorizon) {
    camera->set_clear_mode(ClearMode::sky);
    RenderSettings& s = world.service<RenderSettings>();
    auto sky = std::make_shared<Material>("Dusk");
    sky->set_color({0.42f, 0.4f, 0.58f, 1});
    s.set_sky(sky);
    s.set_fog(true);
    s.set_fog_color({0.9f, 0.2f, 0.2f, 1});  // far from the sky's colours: it must not show
    s.set_fog_color_from_sky(true);
    s.set_fog_mode(FogMode::linear);
    s.set_fog_range(0, 100);
    const Vec3 face{-12, 0, 80};
    box(face + Vec3{0, 0, 0.5f}, flat(kGreen), {10, 10, 1});
    const Image image = frame("fog_from_sky.png");
    const Color horizon = sky_horizon(sky->color());
    const Pixel far = pixel_at_screen_point(image, seen_at(face));
    EXPECT_TRUE(near_color(far, lerp(kGreen, horizon, s.fog_amount(length(face))), 8)) << far;
    // Right of the box, where the sky meets the ground, it is the colour the box fades into.
    const Pixel sky_there = pixel_at(image, kWidth * 3 / 4, kHeight / 2);
    EXPECT_TRUE(near_color(sky_there, horizon, 10)) << sky_there;
}

TEST_F(SceneDrawingTest, TheSkyMaterialFillsWhatNoSurfaceCovers) {
    camera->set_clear_mode(ClearMode::sky);
    Material sky("Sky");
    sky.set_color({0.2f, 0.4f, 0.9f, 1});
    world.service<RenderSettings>().set_sky(std::make_shared<Material>(sky));
    camera->transform().set_euler_angles({-40, 0, 0});  // looking up, the zenith in view
    const Image up = frame("sky_up.png");
    camera->transform().set_euler_angles({0, 0, 0});
    const Vec3 post{-2, 0, 6};
    box(post, flat(kRed), {0.5f, 3, 0.5f});
    const Image level = frame("sky_level.png");
    const Pixel high = pixel_at(up, kWidth / 2, 2), horizon = pixel_at(level, kWidth / 2, kHeight / 2);
    EXPECT_GT(high.b, high.r + 80) << high;
    // The horizon is paler than the sky above it.
    EXPECT_GT(horizon.r, high.r + 20) << horizon << " vs " << high;
    EXPECT_FALSE(near_color(horizon, kBackground, 20));
    // A surface stands in front of the sky.
    EXPECT_TRUE(near_color(pixel_at_screen_point(level, seen_at(post)), kRed)) << pixel_at_screen_point(level, seen_at(post));
}

TEST_F(SceneDrawingTest, SurfacesReachingIntoViewFromBeyondItsEdgeAreDrawn) {
    // Each reaches the middle of the view though its object stands well outside it.
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    SceneObject* made = nullptr;
    const Case cases[] = {
        {"a long wall whose middle lies off to the right",
         [&] { made = &box({10, 0, 6}, flat(kRed), {24, 1, 1}); }},
        {"a small post grown by its parent to reach across",
         [&] {
             made = &world.create_object("Grown");
             made->transform().set_position({-10, 0, 6});
             made->transform().set_local_scale({24, 1, 1});
             SceneObject& post = world.create_object("Post", made);
             auto& r = post.add<MeshRenderer>();
             r.set_mesh(Primitive::box);
             r.set_material(flat(kRed));
         }},
        {"a skin whose bone carried it from behind the camera into view",
         [&] {
             made = &world.create_object("Figure");
             SceneObject& bone = world.create_object("Bone", made);
             bone.transform().set_position({0, 0, -20});
             auto& skin = world.create_object("Skin", made).add<SkinnedMeshRenderer>();
             skin.bones = {&bone};
             skin.parts = {SkinPart{.mesh = "Cube", .bone = 0, .scale = {1, 1, 1}}};
             skin.set_material(flat(kRed));
             skin.rest_here();
             bone.transform().set_position({0, 0, 6});
         }},
    };
    for (const Case& k : cases) {
        k.make();
        const Image image = frame();
        EXPECT_TRUE(near_color(pixel_at(image, kWidth / 2, kHeight / 2), kRed)) << k.what << ": " << pixel_at(image, kWidth / 2, kHeight / 2);
        made->set_active(false);
    }
}

TEST_F(SceneDrawingTest, ALargeSurfaceAcrossTheViewIsDrawnEverywhereItIsSeen) {
    // A grid of 60 x 60 heights (some seven thousand triangles, drawn in runs), 20 m a side,
    // stood up facing the camera and grown ten times by its parent, across the whole view 30 m
    // behind where the camera first looked.
    camera->transform().set_euler_angles({0, 180, 0});
    SceneObject& grown = world.create_object("Grown");
    grown.transform().set_position({-100, 100, -30});
    grown.transform().set_euler_angles({90, 0, 0});
    grown.transform().set_local_scale({10, 10, 10});
    auto& ground = world.create_object("Ground", &grown).add<HeightFieldRenderer>();
    ground.set_heights(60, 60, std::vector<float>(60 * 60, 0.0f), {20, 20});
    ground.set_material(flat(kRed));
    const Image image = frame("large_surface.png");
    for (const auto& [x, y] : {std::pair{kWidth / 2, kHeight / 2}, std::pair{4, 4}, std::pair{kWidth - 5, 4},
                               std::pair{4, kHeight - 5}, std::pair{kWidth - 5, kHeight - 5}})
        EXPECT_TRUE(near_color(pixel_at(image, x, y), kRed)) << x << ", " << y << ": " << pixel_at(image, x, y);
}

TEST_F(SceneDrawingTest, TexturesKeepTheirPictureTheRightWayUp) {
    // A 2 x 2 picture, rows from the top: red green / blue white.
    auto texture = std::make_shared<Texture>(2, 2);
    texture->pixels = {230, 20, 20, 255, 20, 200, 40, 255, 20, 40, 220, 255, 255, 255, 255, 255};
    ++texture->revision;
    Material m("Picture", "Unlit/Texture");
    m.set_texture(texture);
    SceneObject& quad = world.create_object("Quad");
    quad.transform().set_position({0, 0, 2});
    quad.transform().set_local_scale({2, 2, 1});
    auto& r = quad.add<MeshRenderer>();
    r.set_mesh(Primitive::quad);
    r.set_material(std::make_shared<Material>(m));
    const Image image = frame("texture.png");
    const auto at = [&](float x, float y) { return pixel_at_screen_point(image, seen_at({x, y, 2})); };
    EXPECT_GT(at(-0.5f, 0.5f).r, 150);   // top left red
    EXPECT_GT(at(0.5f, 0.5f).g, 120);    // top right green
    EXPECT_GT(at(-0.5f, -0.5f).b, 150);  // bottom left blue
    const Pixel white = at(0.5f, -0.5f);
    EXPECT_GT(white.r + white.g + white.b, 600) << white;
}

TEST_F(SceneDrawingTest, ParticlesAndTrailsShowWhereTheyAre) {
    camera->set_background({0, 0, 0, 1});
    SceneObject& puff = world.create_object("Puff");
    puff.transform().set_position({-1.5f, 0, 6});
    auto& particles = puff.add<ParticleSystem>();
    particles.duration = 1.0;
    particles.loop = true;
    SceneObject& tracer = world.create_object("Tracer");
    tracer.transform().set_position({0.5f, -1, 6});
    auto& trail = tracer.add<TrailRenderer>();
    trail.head_width = 0.3f;
    trail.tail_color = {1, 1, 1, 1};
    for (int i = 0; i < 30; ++i) {
        tracer.transform().translate({0.06f, 0.07f, 0}, Space::world);
        world.step(1.0 / 60.0);
    }
    const Image image = frame("particles_and_trail.png");
    const auto lit_pixels_near = [&](Vec2 centre, int radius) {
        int count = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const Pixel p = pixel_at_screen_point(image, centre + Vec2(dx, dy));
                count += p.r + p.g + p.b > 60;
            }
        return count;
    };
    EXPECT_GT(lit_pixels_near(seen_at({-1.5f, 0.3f, 6}), 12), 20);
    EXPECT_GT(lit_pixels_near(seen_at({1.4f, 0.05f, 6}), 4), 5);  // along the trail's path
    EXPECT_EQ(lit_pixels_near(seen_at({1.5f, -1.5f, 6}), 6), 0);  // and not where it never went
}

TEST_F(SceneDrawingTest, SeeThroughSurfacesAndSpritesBlendWithWhatLiesBehind) {
    // A half-see-through white box and a sprite of the right half of a red | green picture.
    box({-1, 0, 5}, flat({1, 1, 1, 0.5f}));
    auto texture = std::make_shared<Texture>(2, 1);
    texture->pixels = {230, 20, 20, 255, 20, 200, 40, 128};
    ++texture->revision;
    auto sprite = std::make_shared<Sprite>(Sprite::whole(texture, 1.0f));
    sprite->rect_min = {1, 0};
    sprite->rect_size = {1, 1};
    SceneObject& picture = world.create_object("Picture");
    picture.transform().set_position({1, 0, 5});
    picture.add<SpriteRenderer>().set_sprite(sprite);
    const Image image = frame("blending.png");
    const Pixel through_box = pixel_at_screen_point(image, seen_at({-1, 0, 4.5f}));
    EXPECT_TRUE(near_color(through_box, lerp(kBackground, {1, 1, 1, 1}, 0.5f), 8)) << through_box;
    const Pixel through_sprite = pixel_at_screen_point(image, seen_at({1, 0, 5}));
    EXPECT_TRUE(near_color(through_sprite, lerp(kBackground, {20 / 255.0f, 200 / 255.0f, 40 / 255.0f, 1}, 0.5f), 10))
        << through_sprite;
    // The sprite is one unit wide: nothing beyond it.
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, seen_at({1.7f, 0, 5})), kBackground));
}

TEST_F(SceneDrawingTest, PointLightsReachOnlyTheirRange) {
    box({0, 0, 5}, lit({1, 1, 1, 1}), {8, 8, 0.1f});
    world.service<RenderSettings>().set_ambient_light({0, 0, 0, 1});
    SceneObject& lamp = world.create_object("Lamp");
    lamp.transform().set_position({-1.5f, 0, 4});
    auto& light = lamp.add<Light>();
    light.type = LightType::point;
    light.range = 2.0f;
    const Image image = frame("point_light.png");
    const Pixel near_lamp = pixel_at_screen_point(image, seen_at({-1.5f, 0, 4.95f}));
    const Pixel far_away = pixel_at_screen_point(image, seen_at({1.5f, 0, 4.95f}));
    EXPECT_GT(near_lamp.r, 40) << near_lamp;
    EXPECT_EQ(far_away.r, 0) << far_away;
}

TEST_F(SceneDrawingTest, SmallFarFiguresAreStillDrawnInTheirColoursWhereTheyStand) {
    // A sphere and a skin of one sphere on a bone, each some ten pixels across at 300 m, so they
    // are drawn at a coarse level.
    SceneObject& ball = world.create_object("Ball");
    ball.transform().set_position({-40, 0, 300});
    ball.transform().set_local_scale({14, 14, 14});
    auto& round = ball.add<MeshRenderer>();
    round.set_mesh(Primitive::sphere);
    round.set_material(flat(kRed));
    SceneObject& figure = world.create_object("Figure");
    figure.transform().set_position({40, 0, 300});
    SceneObject& bone = world.create_object("Bone", &figure);
    auto& skin = world.create_object("Skin", &figure).add<SkinnedMeshRenderer>();
    skin.bones = {&bone};
    skin.parts = {SkinPart{.mesh = "Sphere", .bone = 0, .scale = {14, 14, 14}}};
    skin.set_material(flat(kGreen));
    skin.rest_here();
    const Image image = frame("small_far_figures.png");
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, seen_at({-40, 0, 300})), kRed))
        << pixel_at_screen_point(image, seen_at({-40, 0, 300}));
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, seen_at({40, 0, 300})), kGreen))
        << pixel_at_screen_point(image, seen_at({40, 0, 300}));
    EXPECT_TRUE(near_color(pixel_at_screen_point(image, seen_at({0, 0, 300})), kBackground));
}

TEST_F(SceneDrawingTest, AFarSphereSeenThroughANarrowViewKeepsItsRoundOutline) {
    // At 300 m a sphere 2 m across is a speck to a wide view but 46 pixels across through a
    // 2-degree one: it must be drawn as round as up close, not as the few facets a speck needs.
    SceneObject& ball = world.create_object("Ball");
    ball.transform().set_position({0, 0, 300});
    ball.transform().set_local_scale({2, 2, 2});
    auto& round = ball.add<MeshRenderer>();
    round.set_mesh(Primitive::sphere);
    round.set_material(flat(kRed));
    camera->set_field_of_view(2);
    const Image image = frame("far_sphere_zoomed.png");
    int covered = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) covered += near_color(pixel_at(image, x, y), kRed, 12);
    const float radius = float(kHeight) / 2.0f / (300.0f * std::tan(1.0f * kDegToRad));
    // A disc's area; six facets round would cover a sixth less.
    EXPECT_NEAR(float(covered), kPi * radius * radius, 0.03f * kPi * radius * radius) << radius;
}

TEST_F(SceneDrawingTest, SurfacesSharingAMeshAndAMaterialEachShowWhereTheyStandAsTheyAreTurnedAndLit) {
    // Three boxes of one material turned 45 degrees at their own places and sizes, drawn in one
    // draw, and a fourth in a material of its own among them; the sun shines along -X, so on
    // each the face whose normal points to +X is the bright one (as for a box drawn alone).
    const std::shared_ptr<Material> white = lit({1, 1, 1, 1});
    struct Placed {
        Vec3 at;
        float size;
    };
    const Placed placed[] = {{{-2.6f, 0, 8}, 1.5f}, {{0, 0, 8}, 1.2f}, {{2.6f, 0, 8}, 1.8f}};
    for (const Placed& p : placed) box(p.at, white, Vec3(p.size)).transform().set_euler_angles({0, 45, 0});
    box({0, 2, 8}, lit({0.1f, 1, 0.1f, 1}), {1.2f, 1.2f, 1.2f}).transform().set_euler_angles({0, 45, 0});
    SceneObject& sun = world.create_object("Sun");
    sun.transform().set_rotation(look_rotation(axis::left));
    sun.add<Light>().intensity = 0.8f;
    world.service<RenderSettings>().set_ambient_light({0.2f, 0.2f, 0.2f, 1});
    const Image image = frame("lit_boxes_together.png");
    for (const Placed& p : placed) {
        // Points on the two faces turned toward the camera, a little in from the front edge.
        const float in = p.size * 0.25f;
        const Pixel left = pixel_at_screen_point(image, seen_at(p.at + Vec3(-in, 0, -in)));
        const Pixel right = pixel_at_screen_point(image, seen_at(p.at + Vec3(in, 0, -in)));
        EXPECT_NEAR(left.r, 51, 8) << p.at.x << ": " << left;
        EXPECT_NEAR(right.r, int(255 * (0.2f + 0.8f * std::sqrt(0.5f))), 10) << p.at.x << ": " << right;
        EXPECT_EQ(left.r, left.b) << "white";
        // Nothing beyond its own size.
        EXPECT_TRUE(near_color(pixel_at_screen_point(image, seen_at(p.at + Vec3(0, p.size, 0))), kBackground));
    }
    const Pixel green = pixel_at_screen_point(image, seen_at({0.3f, 2, 7.7f}));
    EXPECT_GT(green.g, green.r + 100) << green;
}

}  // namespace
}  // namespace engine
