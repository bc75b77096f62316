// A scene file's look: the fog and ambient light a SceneLook writes into the world's render
// settings when its scene loads, the defaults for a scene without one, the validator's reports
// of values that cannot be used, and the fog's amount and colour as the drawing takes them.
#include "engine/data/data.hpp"
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A scene file with one object "Look" carrying a SceneLook of `fields` (a JSON object's
/// members), or with no look when `fields` is null.
std::string scene_file(const char* fields, bool active = true) {
    std::string text = R"({"objects": [{"name": "Camera", "components": [{"type": "Camera"}]})";
    if (fields)
        text += std::string(R"(, {"name": "Look", "active": )") + (active ? "true" : "false") +
                R"(, "components": [{"type": "SceneLook", "fields": {)" + fields + "}}]}";
    return text + "]}";
}

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

/// A world like the game's: it has render settings, and scenes are loaded from files.
class SceneLookFile : public ::testing::Test {
protected:
    SceneLookFile() {
        register_render_types();
        material_library().clear();
        settings = &world.add_subsystem<RenderSettings>();
    }
    /// Loads `text` as the next scene; its check report is in `report`.
    void load(const std::string& text) {
        world.change_scene("Level", 1, [this, text](World& w) { report = load_scene_text(w, text, "level.json"); });
        world.step(kFrame);
    }
    World world;
    RenderSettings* settings = nullptr;
    Report report;
};

TEST_F(SceneLookFile, SetsTheLookWhenItsSceneLoadsAndTheNextSceneWithoutOneGetsTheDefaults) {
    load(scene_file(R"("fog": true, "fog_color": [0.5, 0.6, 0.7], "fog_mode": 0, "fog_start": 20,
                       "fog_end": 400, "fog_density": 0.004, "ambient_light": [0.3, 0.25, 0.2])"));
    ASSERT_TRUE(report.ok()) << ::testing::PrintToString(report.lines());
    EXPECT_TRUE(settings->fog());
    EXPECT_TRUE(same(settings->fog_color(), {0.5f, 0.6f, 0.7f, 1}));
    EXPECT_EQ(settings->fog_mode(), FogMode::linear);
    EXPECT_FLOAT_EQ(settings->fog_start(), 20.0f);
    EXPECT_FLOAT_EQ(settings->fog_end(), 400.0f);
    EXPECT_FLOAT_EQ(settings->fog_density(), 0.004f);
    EXPECT_TRUE(same(settings->ambient_light(), {0.3f, 0.25f, 0.2f, 1}));
    // The look leaves the sky to the game, which sets it once the scene has started.
    EXPECT_EQ(settings->sky(), nullptr);
    settings->set_sky(material_library().get_or_create("SkyClear"));

    load(scene_file(nullptr));
    const RenderSettings defaults;
    EXPECT_FALSE(settings->fog());
    EXPECT_TRUE(same(settings->fog_color(), defaults.fog_color()));
    EXPECT_EQ(settings->fog_mode(), defaults.fog_mode());
    EXPECT_FLOAT_EQ(settings->fog_start(), defaults.fog_start());
    EXPECT_FLOAT_EQ(settings->fog_end(), defaults.fog_end());
    EXPECT_FLOAT_EQ(settings->fog_density(), defaults.fog_density());
    EXPECT_TRUE(same(settings->ambient_light(), defaults.ambient_light()));
    EXPECT_EQ(settings->sky(), nullptr) << "the last scene's sky shows in this one";
}

TEST_F(SceneLookFile, FieldsNotWrittenKeepTheDefaultsAndALookOnAnInactiveObjectWaitsUntilItIsOn) {
    load(scene_file(R"("fog": true)", false));
    ASSERT_TRUE(report.ok()) << ::testing::PrintToString(report.lines());
    EXPECT_FALSE(settings->fog());
    SceneObject* look = world.scene().find("Look", true);
    ASSERT_NE(look, nullptr);
    look->set_active(true);
    EXPECT_TRUE(settings->fog());
    EXPECT_FLOAT_EQ(settings->fog_density(), RenderSettings().fog_density());
    EXPECT_EQ(settings->fog_mode(), RenderSettings().fog_mode());
    // Switching fog off and on again, as a vision mode does, comes back to the scene's look.
    settings->set_fog(false);
    settings->set_fog(true);
    EXPECT_FLOAT_EQ(settings->fog_density(), RenderSettings().fog_density());
}

struct BadLook {
    const char* name;
    const char* fields;
    const char* reported;  // the validator's line, from the field on
};

class SceneLookRefusal : public SceneLookFile, public ::testing::WithParamInterface<BadLook> {};

TEST_P(SceneLookRefusal, IsReportedByTheValidatorAndThatSettingKeepsItsDefault) {
    log::Capture capture;
    // Every other field is good, and is set.
    load(scene_file((std::string(R"("fog": true, "ambient_light": [0.1, 0.1, 0.1], )") + GetParam().fields).c_str()));
    EXPECT_FALSE(report.ok());
    const std::string line = std::string("level.json: error: Look: SceneLook.") + GetParam().reported;
    EXPECT_NE(std::find(report.lines().begin(), report.lines().end(), line), report.lines().end())
        << ::testing::PrintToString(report.lines());
    EXPECT_TRUE(capture.contains(std::string("SceneLook of \"Look\": ") + GetParam().reported +
                                 "; the setting keeps its value"))
        << ::testing::PrintToString(capture.lines());
    EXPECT_TRUE(settings->fog());
    EXPECT_TRUE(same(settings->ambient_light(), {0.1f, 0.1f, 0.1f, 1}));
    const RenderSettings defaults;
    EXPECT_FLOAT_EQ(settings->fog_density(), defaults.fog_density());
    EXPECT_FLOAT_EQ(settings->fog_start(), defaults.fog_start());
    EXPECT_FLOAT_EQ(settings->fog_end(), defaults.fog_end());
    EXPECT_EQ(settings->fog_mode(), defaults.fog_mode());
    EXPECT_TRUE(same(settings->fog_color(), defaults.fog_color()));
}

INSTANTIATE_TEST_SUITE_P(
    Values, SceneLookRefusal,
    ::testing::Values(
        BadLook{"negative_density", R"("fog_density": -0.5)", "fog_density: must be 0 or more per metre, found -0.5"},
        BadLook{"end_before_start", R"("fog_start": 300, "fog_end": 100)",
                "fog_end: must be beyond fog_start (300 m), found 100"},
        BadLook{"end_at_start", R"("fog_start": 50, "fog_end": 50)", "fog_end: must be beyond fog_start (50 m), found 50"},
        BadLook{"negative_start", R"("fog_start": -10, "fog_end": 100)",
                "fog_start: must be 0 or more metres, found -10"},
        BadLook{"unknown_mode", R"("fog_mode": 3)",
                "fog_mode: must be 0 (linear), 1 (exponential) or 2 (exponential squared), found 3"},
        BadLook{"colour_above_one", R"("fog_color": [1.5, 0.5, 0.5])",
                "fog_color: every channel must be from 0 to 1, found [1.5, 0.5, 0.5, 1]"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SceneLookProblems, ValuesThatAreNoNumbersAreProblemsOfTheirField) {
    // A file cannot write them, but code can.
    World world;
    world.add_subsystem<RenderSettings>();
    SceneLook& look = world.create_object("Look").add<SceneLook>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    look.fog_density = nan;
    look.fog_start = nan;
    look.fog_end = inf;
    look.ambient_light = {nan, 0, 0, 1};
    std::vector<std::string> fields;
    for (const LookProblem& p : look.problems()) fields.push_back(p.field);
    EXPECT_EQ(fields, (std::vector<std::string>{"ambient_light", "fog_density", "fog_start", "fog_end"}));
    EXPECT_EQ(look.problems()[1].text(), "fog_density: must be a number, found nan");
    look.fog_density = 0.01f;
    look.fog_start = 0;
    look.fog_end = 100;
    look.ambient_light = {0, 0, 0, 1};
    EXPECT_TRUE(look.problems().empty());
}

struct FogCase {
    FogMode mode;
    float distance;
    float amount;
};

TEST(RenderSettingsFog, TheAmountFollowsEachModesCurveAndIsNoneWhileTheFogIsOff) {
    RenderSettings s;
    s.set_fog_density(0.01f);
    s.set_fog_range(100, 300);
    EXPECT_EQ(s.fog_amount(1000), 0.0f);
    s.set_fog(true);
    const FogCase cases[] = {
        {FogMode::linear, 50, 0.0f},   {FogMode::linear, 200, 0.5f},
        {FogMode::linear, 400, 1.0f},  {FogMode::exponential, 0, 0.0f},
        {FogMode::exponential, 100, 1.0f - std::exp(-1.0f)},
        {FogMode::exponential_squared, 50, 1.0f - std::exp(-0.25f)},
        {FogMode::exponential_squared, 200, 1.0f - std::exp(-4.0f)},
    };
    for (const FogCase& c : cases) {
        s.set_fog_mode(c.mode);
        EXPECT_NEAR(s.fog_amount(c.distance), c.amount, 1e-5f) << int(c.mode) << " at " << c.distance << " m";
    }
}

TEST(RenderSettingsFog, FogThatFollowsTheSkyTakesItsHorizonColourAndItsOwnWithoutOne) {
    RenderSettings s;
    const Color own{0.5f, 0.5f, 0.5f, 1};
    s.set_fog(true);
    s.set_fog_color(own);
    s.set_fog_color_from_sky(true);
    EXPECT_TRUE(same(s.drawn_fog_color(), own));
    auto sky = std::make_shared<Material>("Dusk");
    sky->set_color({0.4f, 0.2f, 0.6f, 1});
    s.set_sky(sky);
    const Color horizon = sky_horizon(sky->color());
    EXPECT_TRUE(same(s.drawn_fog_color(), horizon));
    // Paler than the sky, the same hue.
    EXPECT_GT(horizon.r, 0.4f);
    EXPECT_GT(horizon.b, horizon.r);
    EXPECT_GT(horizon.r, horizon.g);
    // The sky meets the ground in the same colour with the fog on and off.
    EXPECT_TRUE(same(s.horizon_color(), horizon));
    s.set_fog(false);
    EXPECT_TRUE(same(s.horizon_color(), horizon));
    s.set_fog(true);
    s.set_fog_color_from_sky(false);
    EXPECT_TRUE(same(s.drawn_fog_color(), own));
    EXPECT_TRUE(same(s.horizon_color(), own));
}

}  // namespace
}  // namespace engine
