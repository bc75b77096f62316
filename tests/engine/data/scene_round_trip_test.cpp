/*
 * Loads one scene that uses every kind of field and reference, checks the values in memory, then
 * dumps it and loads the dump into a second world. The template must be loaded before the scene,
 * which refers to it by name, and a texture resolver must be in place so that "camo" resolves; the
 * fixture sees to both. The last test covers an asset name that the resolver does not know.
 */
#include "test_types.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Named by the "bullet" field and by the marker's "Prefab" in the scene below, so it goes into a
// world first.
constexpr const char* kBulletTemplate = R"({"name": "Bullet", "components": [{"type": "Target"}]})";

// One field of every kind, and references of every form: by id (forward and back), to a
// component by type, to a template by name, inside lists and records.
constexpr const char* kScene = R"({
  "objects": [
    {"id": 1, "name": "Hunter", "tag": "Player", "layer": 3,
     "pose": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "Everything", "fields": {
        "flag": true, "count": -7, "speed": 2.5, "precise": 0.125, "label": "sniper",
        "size": [1, 2], "offset": [0.5, -1, 3], "tint": [1, 0.5, 0.25, 0.75], "turn": [0, 45, 0],
        "mode": 2, "buddy": {"ref": 2}, "target": {"ref": 3},
        "anything": {"ref": 3, "component": "Target"}, "bullet": {"template": "Bullet"},
        "skin": "camo", "zooms": [60, 30, 15.5], "group": [{"ref": 2}, null, {"ref": 3}],
        "grid": [[1, 2], [], [3]],
        "stage": {"type": 1, "Name": "first", "Markers": [
            {"DisableOnNext": true, "Prefab": {"template": "Bullet"}, "AObject": {"ref": 2}}]},
        "stages": [{"Name": "a"}, {"type": 2, "Name": "b"}]
      }}],
     "children": [{"id": 2, "name": "Scope", "active": false}]},
    {"id": 3, "name": "Deer", "components": [{"type": "Target", "enabled": false, "fields": {"health": 40}}]}
  ]})";

class SceneRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        declare_test_types();
        // Knows the single name "camo"; for other names it returns null, which is what makes
        // "velvet" unresolved in the last test.
        AssetResolvers::current().set<Texture>(AssetKind::texture, [](std::string_view name) {
            return name == "camo" ? std::make_shared<Texture>(Texture{std::string(name)}) : nullptr;
        });
    }
    // The resolver is set on a shared object, not on the world, so it would otherwise stay in
    // place for tests that run later.
    void TearDown() override { AssetResolvers::current().clear(AssetKind::texture); }

    /// Loads the template and the scene text into `world`; the scene must load cleanly.
    static void load(World& world, std::string_view scene) {
        Report t = load_template_text(world, kBulletTemplate, "Bullet.json");
        // GoogleTest's ASSERT macros return from the function they stand in, so they need one
        // returning void, and a failure here leaves this helper, not the test that called it.
        ASSERT_TRUE(t.ok()) << joined(t);
        Report r = load_scene_text(world, scene, "round_trip.json");
        ASSERT_EQ(r.problems().size(), 0u) << joined(r);
    }
};

TEST_F(SceneRoundTrip, EveryFieldKindIsReadFromTheFile) {
    World world;
    load(world, kScene);
    SceneObject* hunter = world.scene().find("Hunter");
    SceneObject* deer = world.scene().find("Deer");
    // Scope is written as inactive, hence the extra true, which the searches for the active
    // objects do without.
    SceneObject* scope = world.scene().find("Scope", true);
    ASSERT_TRUE(hunter && deer && scope);
    EXPECT_EQ(hunter->tag(), "Player");
    EXPECT_EQ(hunter->layer(), 3);
    EXPECT_FALSE(scope->active_self());
    EXPECT_EQ(scope->parent(), hunter);
    EXPECT_EQ(hunter->transform().local_position(), Vec3(1, 2, 3));
    EXPECT_NEAR(hunter->transform().forward().x, 1.0f, 1e-5f);  // yaw 90 turns forward to +X
    EXPECT_EQ(hunter->transform().local_scale(), Vec3(2));

    const auto& e = *hunter->get<Everything>();
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.count, -7);
    EXPECT_FLOAT_EQ(e.speed, 2.5f);
    EXPECT_DOUBLE_EQ(e.precise, 0.125);
    EXPECT_EQ(e.label, "sniper");
    EXPECT_EQ(e.size, Vec2(1, 2));
    EXPECT_EQ(e.offset, Vec3(0.5f, -1, 3));
    EXPECT_EQ(e.tint, (Color{1, 0.5f, 0.25f, 0.75f}));
    // The degrees are turned into a rotation and back, so the angle is compared with a tolerance.
    EXPECT_NEAR(engine::euler_angles(e.turn).y, 45.0f, 1e-4f);
    // Enumerators are written as numbers in the text: 2 is hunting, and below 1 is alert.
    EXPECT_EQ(e.mode, Mode::hunting);
    EXPECT_EQ(e.buddy.get(), scope);
    // The field's own type picks the component, so {"ref": 3} is enough to reach Deer's Target.
    // The field "anything" can hold a component of another type as well, so its text has to name
    // "Target".
    EXPECT_EQ(e.target.get(), deer->get<Target>());
    EXPECT_EQ(e.anything.get(), deer->get<Target>());
    // A template reference points at the template itself, not at a copy made for the field.
    EXPECT_EQ(e.bullet.get(), find_template(world, "Bullet"));
    ASSERT_TRUE(e.skin);
    EXPECT_EQ(e.skin.get()->name, "camo");
    EXPECT_THAT(e.zooms, ElementsAre(60.0f, 30.0f, 15.5f));
    ASSERT_EQ(e.group.size(), 3u);
    EXPECT_EQ(e.group[0].get(), scope);
    // The null keeps its place in the list: the size stays 3 and Deer remains at index 2.
    EXPECT_FALSE(e.group[1]);
    EXPECT_EQ(e.group[2].get(), deer);
    // The empty inner list is kept too, so the rows do not move up.
    EXPECT_EQ(e.grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    EXPECT_EQ(e.stage.type, Mode::alert);
    EXPECT_EQ(e.stage.Name, "first");
    ASSERT_EQ(e.stage.Markers.size(), 1u);
    EXPECT_TRUE(e.stage.Markers[0].DisableOnNext);
    EXPECT_EQ(e.stage.Markers[0].Prefab.get(), find_template(world, "Bullet"));
    EXPECT_EQ(e.stage.Markers[0].AObject.get(), scope);
    ASSERT_EQ(e.stages.size(), 2u);
    EXPECT_EQ(e.stages[0].Name, "a");
    EXPECT_EQ(e.stages[0].type, Mode::calm);  // unwritten record fields keep their defaults
    EXPECT_EQ(e.stages[1].type, Mode::hunting);
    EXPECT_FALSE(deer->get<Target>()->enabled());
    EXPECT_FLOAT_EQ(deer->get<Target>()->health, 40.0f);
}

TEST_F(SceneRoundTrip, ADumpLoadsBackToTheSameScene) {
    World first;
    load(first, kScene);
    const std::string dumped = dump_scene(first.scene());

    World second;
    load(second, dumped);
    // Equal dumps show that dumping and loading settle at once, but a field left out of both would
    // go unnoticed. That is why pieces of the text and values of the second world are checked as
    // well.
    EXPECT_EQ(dump_scene(second.scene()), dumped);
    // The dump is the file format: references by id, templates by name, assets by name.
    EXPECT_THAT(dumped, HasSubstr(R"("anything": {"ref": 3, "component": "Target"})"));
    EXPECT_THAT(dumped, HasSubstr(R"("bullet": {"template": "Bullet"})"));
    EXPECT_THAT(dumped, HasSubstr(R"("position": [1.0, 2.0, 3.0])"));
    EXPECT_THAT(dumped, HasSubstr(R"("skin": "camo")"));
    const auto& e = *second.scene().find("Hunter")->get<Everything>();
    // Compared with objects of the second world: the ids must be resolved there, not lead back
    // into the first one.
    EXPECT_EQ(e.target.get(), second.scene().find("Deer")->get<Target>());
    EXPECT_EQ(e.stage.Markers[0].AObject.get(), second.scene().find("Scope", true));
    EXPECT_THAT(e.zooms, ElementsAre(60.0f, 30.0f, 15.5f));
}

TEST_F(SceneRoundTrip, UnresolvedAssetsKeepTheirNameAndAreWarnedAbout) {
    World world;
    Report r = load_scene_text(world, R"({"objects": [{"name": "Hunter", "components": [
        {"type": "Everything", "fields": {"skin": "velvet"}}]}]})", "assets.json");
    // An unresolved asset is a warning, and ok() stays true with warnings; tests that want no
    // problem of either kind look at problems().size() instead.
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(r.warning_count(), 1u);
    EXPECT_EQ(r.problems()[0].text(),
              "assets.json: warning: Hunter: Everything.skin: unresolved texture \"velvet\"");
    const auto& e = *world.scene().find("Hunter")->get<Everything>();
    // The name survives although the reference itself tests as empty.
    EXPECT_EQ(e.skin.name, "velvet");
    EXPECT_FALSE(e.skin);
}

}  // namespace
}  // namespace engine::testing
