/*
 * Checks the camera effects as plain calculations, without rendering anything. ColorFilter maps
 * one colour to another, and BlurFocus maps a depth to a blur radius around a fixed or followed
 * focus. The remaining tests cover which effects on a camera count as active and whether their
 * parameters can be set through the type registry. Each test adds its components to the one camera
 * of the fixture.
 */
#include "engine/data/data.hpp"
#include "kits/effects/effects.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace effects::testing {
namespace {

using engine::Color;

// Compares channel by channel, with a tolerance for float rounding in the grading.
void expect_color(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 1e-4f);
    EXPECT_NEAR(a.g, b.g, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
    EXPECT_NEAR(a.a, b.a, 1e-4f);
}

class EffectsTest : public ::testing::Test {
protected:
    // The world and the camera exist before this body runs. That order works because components
    // are added only later, in the tests.
    EffectsTest() { register_types(); }
    engine::World world;
    engine::SceneObject& camera = world.create_object("FPSCamera");
};

TEST_F(EffectsTest, ColorFilterGradesThenTints) {
    ColorFilter& f = camera.add<ColorFilter>();
    struct Case {
        const char* what;
        Color filter;
        float intensity, brightness, contrast, saturation;
        Color in, out;
    };
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    // In the half tint row, green is 0.8 untinted and 0 fully tinted, so intensity 0.5 gives 0.4.
    // In the brightness row, 0.6 * 2 = 1.2 is clamped to 1. Pure red without saturation becomes
    // its luminance weight, 0.299. NaN settings act like the neutral value 1.
    const Case cases[] = {
        {"neutral keeps the colour", {1, 1, 1, 1}, 1, 1, 1, 1, {0.2f, 0.4f, 0.6f, 0.7f}, {0.2f, 0.4f, 0.6f, 0.7f}},
        {"full tint multiplies", {1, 0.5f, 0, 1}, 1, 1, 1, 1, {0.8f, 0.8f, 0.8f, 1}, {0.8f, 0.4f, 0, 1}},
        {"half tint blends", {1, 0, 0, 1}, 0.5f, 1, 1, 1, {0.8f, 0.8f, 0.8f, 1}, {0.8f, 0.4f, 0.4f, 1}},
        {"no intensity ignores the tint", {0, 0, 0, 1}, 0, 1, 1, 1, {0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 1}},
        {"brightness scales and clamps", {1, 1, 1, 1}, 1, 2, 1, 1, {0.3f, 0.6f, 0.1f, 1}, {0.6f, 1, 0.2f, 1}},
        {"zero contrast flattens to mid grey", {1, 1, 1, 1}, 1, 1, 0, 1, {0.1f, 0.9f, 0.3f, 1}, grey},
        {"zero saturation is the luminance grey", {1, 1, 1, 1}, 1, 1, 1, 0, {1, 0, 0, 1}, {0.299f, 0.299f, 0.299f, 1}},
        {"bad numbers fall back", {1, 1, 1, 1}, 1, NAN, NAN, NAN, {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1}},
    };
    // One filter serves all rows, so each pass sets all five parameters and nothing carries over
    // from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.FilterColor = c.filter;
        f.Intensity = c.intensity;
        f.Brightness = c.brightness;
        f.Contrast = c.contrast;
        f.Saturation = c.saturation;
        expect_color(f.apply(c.in), c.out);
    }
}

TEST_F(EffectsTest, BlurFocusIsSharpAroundTheFocusAndGrowsBeyond) {
    BlurFocus& b = camera.add<BlurFocus>();
    b.FocusDistance = 10.0f;
    b.FocusRange = 2.0f;
    b.Falloff = 10.0f;
    b.MaxBlur = 4.0f;
    struct Case {
        float depth, blur;
    };
    // The range of 2 leaves 1 m sharp on either side of the focus, then blur rises to 4 over the
    // 10 m falloff. Depth 16 is 6 m away: (6 - 1) / 10 * 4 = 2. Depth 0 gives (10 - 1) / 10 * 4 =
    // 3.6, and depth 100 stays at the maximum.
    for (Case c : {Case{10, 0}, Case{11, 0}, Case{9, 0}, Case{16, 2}, Case{4, 2}, Case{21, 4}, Case{100, 4},
                   Case{0, 3.6f}}) {
        SCOPED_TRACE(c.depth);
        EXPECT_NEAR(b.blur_radius(c.depth), c.blur, 1e-4f);
    }
    // Without a falloff the blur is a step instead of a division by zero: 11.5 lies outside the
    // sharp metre and gets the maximum, 10.5 lies inside.
    b.Falloff = 0.0f;
    EXPECT_FLOAT_EQ(b.blur_radius(11.5f), 4.0f);
    EXPECT_FLOAT_EQ(b.blur_radius(10.5f), 0.0f);
}

TEST_F(EffectsTest, BlurFocusFollowsItsTarget) {
    BlurFocus& b = camera.add<BlurFocus>();
    engine::SceneObject& bullet = world.create_object("Bullet");
    bullet.transform().set_position({0, 0, 42});
    b.FocusTarget = &bullet;
    EXPECT_FLOAT_EQ(b.focus_distance(), 42.0f);
    EXPECT_FLOAT_EQ(b.blur_radius(42.0f), 0.0f);
    // Once the target is gone, the focus falls back to the fixed FocusDistance.
    world.destroy(bullet);
    world.step(1.0 / 60);
    EXPECT_FLOAT_EQ(b.focus_distance(), b.FocusDistance);
}

TEST_F(EffectsTest, OnlyEnabledEffectsApply) {
    auto& filter = camera.add<ColorFilter>();
    auto& blur = camera.add<BlurFocus>();
    EXPECT_EQ(active_effects(camera).filter, &filter);
    EXPECT_EQ(active_effects(camera).blur, &blur);
    // Infrared switched off; the bullet camera's blur off between shots.
    filter.set_enabled(false);
    blur.set_enabled(false);
    EXPECT_EQ(active_effects(camera).filter, nullptr);
    EXPECT_EQ(active_effects(camera).blur, nullptr);
    filter.set_enabled(true);
    // The filter is enabled again here, so it is the inactive camera object that rules it out.
    camera.set_active(false);
    EXPECT_EQ(active_effects(camera).filter, nullptr);
}

TEST_F(EffectsTest, ParametersAreSceneFields) {
    auto& filter = camera.add<ColorFilter>();
    const auto* type = engine::TypeRegistry::current().find("ColorFilter");
    ASSERT_NE(type, nullptr);
    std::string error;
    // A failed set returns false and leaves its reason in error, which the assertion prints.
    ASSERT_TRUE(type->field("Intensity")->set(filter, engine::Value{0.25f}, error)) << error;
    EXPECT_FLOAT_EQ(filter.Intensity, 0.25f);
    ASSERT_NE(engine::TypeRegistry::current().find("BlurFocus"), nullptr);
    EXPECT_NE(engine::TypeRegistry::current().find("BlurFocus")->field("FocusTarget"), nullptr);
}

}  // namespace
}  // namespace effects::testing
