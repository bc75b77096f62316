/*
 * Loads templates and makes copies of them, checking where references point afterwards, how a
 * scene entry changes its copy, and what is refused: templates that contain themselves, and ones
 * that grow past an object limit. The fixture's world already holds Bullet and Turret; tests that
 * need other templates load them as single texts, as parsed documents in a chosen order, or from a
 * folder. The documents are parsed first and loaded together, which lets a template name another
 * that comes later in the list.
 */
#include "temp_folder.hpp"
#include "test_types.hpp"

#include <gmock/gmock.h>
#include <algorithm>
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
        // Bullet goes first: Turret names it, and these texts are loaded one at a time, each
        // without a problem.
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
    // Set by hand, as a template's text has no id for an object of the scene. It gives the
    // template a reference that leads outside of it.
    turret->get<Everything>()->anything = Handle<Component>(&scene_target);

    SceneObject& copy = world.instantiate(*turret, Vec3(5, 0, 0), kIdentity);
    const auto& e = *copy.get<Everything>();
    SceneObject* barrel = copy.find_child("Barrel");
    ASSERT_TRUE(barrel);
    // The copy's own barrel, not the template's: references to objects inside the template are
    // moved over to their counterparts in the copy.
    EXPECT_EQ(e.buddy.get(), barrel);
    EXPECT_EQ(e.target.get(), barrel->get<Target>());
    EXPECT_FLOAT_EQ(barrel->get<Target>()->health, 7.0f);
    EXPECT_EQ(e.bullet.get(), find_template(world, "Bullet"));
    // The Deer is not part of the template, so this reference is carried over unchanged.
    EXPECT_EQ(e.anything.get(), &scene_target);
    EXPECT_EQ(copy.transform().position(), Vec3(5, 0, 0));
    EXPECT_TRUE(copy.active_in_hierarchy());
    EXPECT_FALSE(turret->active_in_hierarchy());  // templates are never in play
}

TEST_F(Templates, ASceneEntryNamingATemplateIsACopyWithItsOwnChanges) {
    // An entry's component of a type the template already has changes that component, here the
    // count from 1 to 5; Receiver is not in Turret and is added. The entry's id 1 stands for the
    // root of the copy, which is how Spotter refers to it.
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
    // Loaded alone, the text must find its templates in the world already: Turret is there, Guard
    // is not and is reported.
    Report r = load_template_text(world, R"({"name": "Tower", "children": [
        {"template": "Turret", "name": "Top"}, {"template": "Guard"}]})", "Tower.json");
    EXPECT_THAT(joined(r), HasSubstr("unknown template \"Guard\""));
    // The fixture's world already knows Turret and Bullet, which would hide a dependence on order;
    // this one starts without them.
    World fresh;
    std::vector<std::shared_ptr<const SceneDocument>> docs;
    Report parse;
    // The worst order on purpose: Tower uses Turret, which uses Bullet, and the user comes before
    // the used both times.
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
    // Holds through two levels of copying: Turret into Tower, then Tower into the scene.
    EXPECT_EQ(top->get<Everything>()->buddy.get(), top->find_child("Barrel"));
}

TEST_F(Templates, ATemplateThatContainsItselfIsReportedAndLeftOut) {
    Report parse;
    // A and B contain each other, with A two levels down inside B, so looking at direct children
    // alone would miss the loop. Self is the shortest loop, of one template.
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

/// Templates "T0" ... "T<count-1>": T0 is one object, each next one holds ten copies of the
/// one before, so Tn makes (10^(n+1) - 1) / 9 objects from a few bytes of text.
std::vector<std::shared_ptr<const SceneDocument>> tenfold_templates(int count, Report& parse) {
    std::vector<std::shared_ptr<const SceneDocument>> docs;
    for (int n = 0; n < count; ++n) {
        std::string children;
        // The test of n is in the loop condition, so T0 gets no children. The sizes are then 1,
        // 11, 111 and 1111 for T0 to T3, each being one root plus ten times the size before.
        for (int copy = 0; n > 0 && copy < 10; ++copy)
            children += std::string(copy ? ", " : "") + R"({"template": "T)" + std::to_string(n - 1) + R"("})";
        const std::string name = "T" + std::to_string(n);
        docs.push_back(parse_document(R"({"name": ")" + name + R"(", "children": [)" + children + "]}",
                                      name + ".json", {}, parse));
    }
    return docs;
}

TEST_F(Templates, TemplatesWhoseCopiesOfCopiesPassTheObjectLimitAreLeftOutNamingTheChain) {
    Report parse;
    auto docs = tenfold_templates(10, parse);
    // Given in reverse, so the order of counting is the order of dependence, not of the files.
    std::reverse(docs.begin(), docs.end());
    Report r;
    // With a limit of 1000, T2 passes with 111 objects and T3 fails with 1 + 10 * 111 = 1111. T9
    // would come to more than a billion, so the count has to be made without building the copies.
    load_template_documents(world, docs, r, LoadLimits{.max_objects = 1000});
    const std::string report = joined(r);
    EXPECT_THAT(report, HasSubstr("T3.json: error: T3: template \"T3\" makes more than 1000 objects "
                                  "through copies of templates: T3 -> T2 -> T1 -> T0"));
    EXPECT_THAT(report, HasSubstr("T9.json: error: T9: template \"T9\" makes more than 1000 objects "
                                  "through copies of templates: T9 -> T8 -> T7"));
    for (int n = 0; n < 10; ++n) {
        SceneObject* t = find_template(world, "T" + std::to_string(n));
        // The templates from T3 on are left out, while the small ones they depend on stay usable.
        EXPECT_EQ(t != nullptr, n <= 2) << "T" << n;
    }
    ASSERT_TRUE(find_template(world, "T2"));
    EXPECT_EQ(tree_size(*find_template(world, "T2")), 111u);
}

TEST_F(Templates, AnEntryThatCopiesTemplatesIsCountedByTheObjectsItMakes) {
    Report parse;
    const auto docs = tenfold_templates(3, parse);
    Report loaded;
    load_template_documents(world, docs, loaded);
    ASSERT_TRUE(loaded.ok()) << joined(loaded);
    struct Case {
        int copies;     ///< of T2 (111 objects each) under one root
        bool built;
    };
    // With the Herd root the counts are 1 + 8 * 111 = 889, 1 + 9 * 111 = 1000, 1111 and 11101. The
    // second case lands exactly on the limit and is built: it is the largest number allowed, not
    // the first refused.
    for (const Case c : {Case{8, true}, Case{9, true}, Case{10, false}, Case{100, false}}) {
        std::string children;
        for (int i = 0; i < c.copies; ++i) children += std::string(i ? ", " : "") + R"({"template": "T2"})";
        Report r;
        auto doc = parse_document(R"({"objects": [{"name": "Herd", "children": [)" + children + "]}]}",
                                  "herds.json", {}, r);
        // Parsing accepts even the text with 100 copies; the objects that copies make are counted
        // when the document is built.
        ASSERT_TRUE(doc);
        const std::size_t before = world.scene().roots().size();
        auto roots = build_document(*doc, world.scene(), r, BuildOptions{.max_objects = 1000});
        EXPECT_EQ(!roots.empty(), c.built) << c.copies;
        // A refused document must leave nothing behind in the scene, not even a part of the herd.
        // A built one adds the single root Herd, whatever the number of copies below it.
        EXPECT_EQ(world.scene().roots().size() - before, c.built ? 1u : 0u) << c.copies;
        if (!c.built) {
            EXPECT_THAT(joined(r), HasSubstr("herds.json: error: Herd: the file's objects and template "
                                             "copies come to more than 1000 objects (the most in "
                                             "copies of template \"T2\")"));
        }
    }
}

TEST_F(Templates, ATemplateWithoutANameIsNamedAfterItsFile) {
    // The label is a path, and the name is taken from its last part without the extension:
    // "assets/templates/Crow.json" gives "Crow".
    Report r = load_template_text(world, R"({"components": [{"type": "Target"}]})", "assets/templates/Crow.json");
    ASSERT_TRUE(r.ok()) << joined(r);
    ASSERT_TRUE(find_template(world, "Crow"));
    EXPECT_TRUE(find_template(world, "Crow")->get<Target>());
}

TEST_F(Templates, AFolderOfManyFilesLoadsEveryGoodOneAndTellsTheBadOnesInFileOrder) {
    // Enough files to be read on several threads. Every fifth is broken (cut short, or not an
    // object); every third good one holds a copy of the template in the next file.
    constexpr int kFiles = 60;
    // Padded to two digits so that the names sort like the numbers, "T04" before "T10". The
    // expected list is filled in number order and compared with a report in file order.
    auto name_of = [](int i) { return std::string(i < 10 ? "T0" : "T") + std::to_string(i); };
    auto broken = [](int i) { return i % 5 == 4; };
    TempFolder folder;
    std::vector<std::string> expected_bad;
    for (int i = 0; i < kFiles; ++i) {
        const std::string file = name_of(i) + ".json";
        if (broken(i)) {
            // Numbers ending in 4 are cut short and are no valid JSON; those ending in 9 are valid
            // JSON but a list where an object is needed.
            folder.write(file, i % 10 == 4 ? R"({"name": ")" + name_of(i) + R"(", )" : "[1, 2]");
            expected_bad.push_back(file);
            continue;
        }
        // A copy of a broken neighbour would be an unknown template and add a problem of its own.
        // So T00 holds T01, but T03 holds nothing, because T04 is broken.
        const bool holds_copy = i % 3 == 0 && i + 1 < kFiles && !broken(i + 1);
        // The health is the file's number, so a template, or a copy inside another, can be traced
        // back to the file it came from.
        folder.write(file, R"({"name": ")" + name_of(i) + R"(", "components": [{"type": "Target", "fields": {"health": )" +
                               std::to_string(i) + "}}]" +
                               (holds_copy ? R"(, "children": [{"template": ")" + name_of(i + 1) + R"("}])" : "") +
                               "}");
    }
    // Must be passed over without a problem, since it is no .json file.
    folder.write("notes.txt", "not a template");
    const Report r = load_templates(world, folder.path());
    std::vector<std::string> bad;
    for (const Problem& p : r.problems()) bad.push_back(std::filesystem::path(p.file).filename().string());
    // Comparing whole lists checks three things at once: the order, one problem per broken file,
    // and none from the good ones.
    EXPECT_EQ(bad, expected_bad) << joined(r);
    for (int i = 0; i < kFiles; ++i) {
        if (broken(i)) continue;
        const SceneObject* t = find_template(world, name_of(i));
        ASSERT_TRUE(t) << name_of(i);
        EXPECT_FLOAT_EQ(t->get<Target>()->health, float(i)) << name_of(i);
        // The same condition as for holds_copy above; the two must be changed together.
        if (i % 3 == 0 && !broken(i + 1) && i + 1 < kFiles) {
            ASSERT_EQ(t->children().size(), 1u) << name_of(i);
            EXPECT_FLOAT_EQ(t->children().front()->get<Target>()->health, float(i + 1)) << name_of(i);
        }
    }
}

}  // namespace
}  // namespace engine::testing
