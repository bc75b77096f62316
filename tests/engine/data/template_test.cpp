#include "test_types.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

using ::testing::HasSubstr;

constexpr const char* kBullet = R"({"name": "Bullet", "components": [{"type": "Target"}]})";
// References into the template (the barrel and its target) and one out of it (the bullet).
constexpr const char* kTurret = R"({
  "name": "Turret",
  "components": [{"type": "Everything", "fields": {
      "buddy": {"ref": 2}, "target": {"ref": 2, "component": "Target"}, "bullet": {"template": "Bullet"},
      "count": 1}}],
  "children": [{"id": 2, "name": "Barrel", "components": [{"type": "Target", "fields": {"health": 7}}]}]
})";

class Templates : public ::testing::Test {
protected:
    void SetUp() override {
        declare_test_types();
        for (auto [text, label] : {std::pair{kBullet, "Bullet.json"}, std::pair{kTurret, "Turret.json"}}) {
            Report r = load_template_text(world, text, label);
            ASSERT_EQ(r.problems().size(), 0u) << joined(r);
        }
    }
    World world;
};

TEST_F(Templates, ACopyPointsIntoItselfAndKeepsItsReferencesToTheOutside) {
    SceneObject* turret = find_template(world, "Turret");
    ASSERT_TRUE(turret);
    auto& scene_target = world.create_object("Deer").add<Target>();
    turret->get<Everything>()->anything = Handle<Component>(&scene_target);

    SceneObject& copy = world.instantiate(*turret, Vec3(5, 0, 0), kIdentity);
    const auto& e = *copy.get<Everything>();
    SceneObject* barrel = copy.find_child("Barrel");
    ASSERT_TRUE(barrel);
    EXPECT_EQ(e.buddy.get(), barrel);
    EXPECT_EQ(e.target.get(), barrel->get<Target>());
    EXPECT_FLOAT_EQ(barrel->get<Target>()->health, 7.0f);
    EXPECT_EQ(e.bullet.get(), find_template(world, "Bullet"));
    EXPECT_EQ(e.anything.get(), &scene_target);
    EXPECT_EQ(copy.transform().position(), Vec3(5, 0, 0));
    EXPECT_TRUE(copy.active_in_hierarchy());
    EXPECT_FALSE(turret->active_in_hierarchy());  // templates are never in play
}

TEST_F(Templates, ASceneEntryNamingATemplateIsACopyWithItsOwnChanges) {
    Report r = load_scene_text(world, R"({"objects": [
        {"id": 1, "template": "Turret", "name": "North", "pose": {"position": [0, 4, 0]},
         "components": [{"type": "Everything", "fields": {"count": 5}}, {"type": "Receiver"}],
         "children": [{"name": "Flag"}]},
        {"name": "Spotter", "components": [{"type": "Everything", "fields": {"buddy": {"ref": 1}}}]}
    ]})");
    ASSERT_EQ(r.problems().size(), 0u) << joined(r);
    SceneObject* north = world.scene().find("North");
    ASSERT_TRUE(north);
    const auto& e = *north->get<Everything>();
    EXPECT_EQ(e.count, 5);                                   // changed by the entry
    EXPECT_EQ(e.buddy.get(), north->find_child("Barrel"));  // kept from the template, remapped
    EXPECT_TRUE(north->get<Receiver>());                     // added by the entry
    EXPECT_TRUE(north->find_child("Flag"));
    EXPECT_EQ(north->transform().local_position(), Vec3(0, 4, 0));
    EXPECT_EQ(world.scene().find("Spotter")->get<Everything>()->buddy.get(), north);
}

TEST_F(Templates, ATemplateMayHoldCopiesOfOthersWhateverTheFileOrder) {
    Report r = load_template_text(world, R"({"name": "Tower", "children": [
        {"template": "Turret", "name": "Top"}, {"template": "Guard"}]})", "Tower.json");
    EXPECT_THAT(joined(r), HasSubstr("unknown template \"Guard\""));
    World fresh;
    std::vector<std::shared_ptr<const SceneDocument>> docs;
    Report parse;
    for (auto [text, label] :
         {std::pair{R"({"name": "Tower", "children": [{"template": "Turret", "name": "Top"}]})", "Tower.json"},
          std::pair{kTurret, "Turret.json"}, std::pair{kBullet, "Bullet.json"}})
        docs.push_back(parse_document(text, label, {}, parse));
    Report load;
    load_template_documents(fresh, docs, load);
    ASSERT_EQ(load.problems().size(), 0u) << joined(load);
    SceneObject& tower = fresh.instantiate(*find_template(fresh, "Tower"));
    SceneObject* top = tower.find_child("Top");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->get<Everything>()->buddy.get(), top->find_child("Barrel"));
}

TEST_F(Templates, ATemplateThatContainsItselfIsReportedAndLeftOut) {
    Report parse;
    std::vector<std::shared_ptr<const SceneDocument>> docs = {
        parse_document(R"({"name": "A", "children": [{"template": "B"}]})", "A.json", {}, parse),
        parse_document(R"({"name": "B", "children": [{"children": [{"template": "A"}]}]})", "B.json", {}, parse),
        parse_document(R"({"name": "Self", "children": [{"template": "Self"}]})", "Self.json", {}, parse)};
    Report r;
    load_template_documents(world, docs, r);
    EXPECT_THAT(joined(r), HasSubstr("A.json: error: A: template \"A\" contains itself: A -> B -> A"));
    EXPECT_THAT(joined(r), HasSubstr("Self.json: error: Self: template \"Self\" contains itself: Self -> Self"));
    EXPECT_FALSE(find_template(world, "A"));
    EXPECT_FALSE(find_template(world, "Self"));
}

TEST_F(Templates, ATemplateWithoutANameIsNamedAfterItsFile) {
    Report r = load_template_text(world, R"({"components": [{"type": "Target"}]})", "assets/templates/Crow.json");
    ASSERT_TRUE(r.ok()) << joined(r);
    ASSERT_TRUE(find_template(world, "Crow"));
    EXPECT_TRUE(find_template(world, "Crow")->get<Target>());
}

}  // namespace
}  // namespace engine::testing
