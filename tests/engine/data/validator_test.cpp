/*
 * Feeds scene texts and files with known faults to the loader and looks for the expected messages
 * in the report. A table of broken scenes drives one parameterised test; the others cover message
 * length, load limits, checks added by the caller, and files validated from disk. Each test
 * registers the test types first, then loads, parses or validates, then flattens the report with
 * joined and matches substrings. Component checks live in the current engine context, so the tests
 * that add one remove it again after loading.
 */
#include "temp_folder.hpp"
#include "test_types.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Holds only pointers to string literals, so the copies that the parameter generator takes stay
// valid for the whole run.
struct BrokenFile {
    const char* what;
    const char* text;
    // Object paths are joined with slashes, as in Player/Gun/Muzzle. List elements count from 0,
    // so the "x" in [60, 30, "x"] is element 2, while JSON columns count from 1: in {"objects":
    // []} x the stray x is column 17.
    const char* message;  // a whole line, or a fragment of one
};

// Each file has one fault; the message names the file, the object path and the field.
const BrokenFile kBrokenFiles[] = {
    {"unknown type", R"({"objects": [{"name": "Player", "components": [{"type": "Gnu"}]}]})",
     "broken.json: error: Player: Gnu: unknown component type \"Gnu\""},
    {"unknown field", R"({"objects": [{"name": "Player", "components": [{"type": "Target", "fields": {"helth": 1}}]}]})",
     "broken.json: error: Player: Target.helth: unknown field"},
    {"wrong kind", R"({"objects": [{"name": "Player", "children": [{"name": "Gun", "children": [{"name": "Muzzle",
        "components": [{"type": "Everything", "fields": {"count": "three"}}]}]}]}]})",
     "broken.json: error: Player/Gun/Muzzle: Everything.count: expected integer, found text"},
    {"real for an integer", R"({"objects": [{"name": "P", "components": [{"type": "Everything", "fields": {"count": 1.5}}]}]})",
     "P: Everything.count: expected integer, found real"},
    {"integer too large", R"({"objects": [{"name": "P", "components": [{"type": "Everything", "fields": {"count": 3000000000}}]}]})",
     "P: Everything.count: integer out of range (32 bits)"},
    {"wrong list element", R"({"objects": [{"name": "Gun", "components": [{"type": "Everything", "fields": {"zooms": [60, 30, "x"]}}]}]})",
     "Gun: Everything.zooms: element 2: expected a number, found text"},
    {"short vector", R"({"objects": [{"name": "P", "components": [{"type": "Everything", "fields": {"offset": [1, 2]}}]}]})",
     "P: Everything.offset: expected a list of 3 numbers, found list of 2"},
    {"unknown record field", R"({"objects": [{"name": "P", "components": [{"type": "Everything", "fields": {"stage": {"Nmae": "x"}}}]}]})",
     "P: Everything.stage: record Stage has no field \"Nmae\""},
    {"dangling reference", R"({"objects": [{"name": "Gun", "components": [{"type": "Everything", "fields": {"buddy": {"ref": 99}}}]}]})",
     "broken.json: error: Gun: Everything.buddy: dangling reference: no object has id 99"},
    {"dangling reference in a record list", R"({"objects": [{"name": "Gun", "components": [{"type": "Everything", "fields": {
        "stages": [{}, {"Markers": [{"AObject": {"ref": 7}}]}]}}]}]})",
     "Gun: Everything.stages: element 1: Markers: element 0: AObject: dangling reference: no object has id 7"},
    {"duplicate id", R"({"objects": [{"id": 4, "name": "A"}, {"id": 4, "name": "B"}]})",
     "broken.json: error: B: duplicate id 4 (first used by \"A\")"},
    {"missing component", R"({"objects": [{"id": 1, "name": "Deer"}, {"name": "Gun",
        "components": [{"type": "Everything", "fields": {"target": {"ref": 1}}}]}]})",
     "Gun: Everything.target: object 1 (\"Deer\") has no component of the type this field refers to"},
    {"named component absent", R"({"objects": [{"id": 1, "name": "Deer"}, {"name": "Gun",
        "components": [{"type": "Everything", "fields": {"anything": {"ref": 1, "component": "Target"}}}]}]})",
     "Gun: Everything.anything: object 1 (\"Deer\") has no component \"Target\""},
    {"component of the wrong type", R"({"objects": [{"id": 1, "name": "Deer", "components": [{"type": "Receiver"}]},
        {"name": "Gun", "components": [{"type": "Everything", "fields": {"target": {"ref": 1, "component": "Receiver"}}}]}]})",
     "Gun: Everything.target: component \"Receiver\" of object 1 (\"Deer\") is not of the type this field refers to"},
    {"unknown template in a field", R"({"objects": [{"name": "Gun", "components": [{"type": "Everything", "fields": {"bullet": {"template": "Bulet"}}}]}]})",
     "Gun: Everything.bullet: unknown template \"Bulet\""},
    {"unknown template as an entry", R"({"objects": [{"name": "Rig", "children": [{"template": "Bulet"}]}]})",
     "broken.json: error: Rig/Bulet: unknown template \"Bulet\""},
    {"bad layer", R"({"objects": [{"name": "P", "layer": 40}]})", "P: \"layer\" must be an integer from 0 to 31"},
    {"misspelt key", R"({"objects": [{"name": "P", "posiiton": [0, 0, 0]}]})", "P: unknown key \"posiiton\""},
    {"fields beside the type", R"({"objects": [{"name": "P", "components": [{"type": "Target", "health": 3}]}]})",
     "P: Target: unknown key \"health\" (field values go in \"fields\")"},
    {"not JSON", R"({"objects": [{"name": "P",]})", "broken.json: error: invalid JSON at line 1, column 27: syntax error"},
    {"trailing garbage", R"({"objects": []} x)", "invalid JSON at line 1, column 17"},
    {"no objects", R"({"objcts": []})", "broken.json: error: a scene file holds an \"objects\" list"},
    {"not an object", R"([1, 2, 3])", "the file must hold a JSON object, found list"},
    {"key twice at the top", R"({"objects": [], "objects": [{"name": "P"}]})",
     "broken.json: error: duplicate key \"objects\" in the top level"},
    {"key twice in an object", R"({"objects": [{"name": "A"}, {"name": "P", "tag": "x", "name": "Q"}]})",
     "broken.json: error: duplicate key \"name\" in objects[1]"},
    {"field twice", R"({"objects": [{"name": "P", "components": [{"type": "Target",
        "fields": {"health": 3, "health": 4}}]}]})",
     "duplicate key \"health\" in objects[0].components[0].fields"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenFile. It makes a parameter print as its short label.
void PrintTo(const BrokenFile& f, std::ostream* os) { *os << f.what; }

class Validator : public ::testing::TestWithParam<BrokenFile> {
protected:
    // Runs before each parameterised case. Without it a scene naming Target or Everything would be
    // reported for an unknown component type instead of the fault under test.
    void SetUp() override { declare_test_types(); }
};

TEST_P(Validator, NamesTheFileTheObjectAndTheField) {
    World world;
    // The text comes from memory; "broken.json" only serves as the name that messages start with.
    Report r = load_scene_text(world, GetParam().text, "broken.json");
    EXPECT_FALSE(r.ok());
    // A substring match lets a table row give just the telling part of a line, and further lines
    // in the report do not matter.
    EXPECT_THAT(joined(r), HasSubstr(GetParam().message)) << GetParam().what;
}

// Each row becomes a test of its own, so one failing row does not hide the rest.
INSTANTIATE_TEST_SUITE_P(BrokenFiles, Validator, ::testing::ValuesIn(kBrokenFiles));

TEST(ValidatorMessages, AKeyTwiceInALargeObjectAndAHugeNumberAreNamedInFewWords) {
    declare_test_types();
    std::string fields;
    // Produces the forty distinct keys f0 to f39, each followed by a comma, so the f7 appended
    // after them is the one repeat.
    for (int i = 0; i < 40; ++i) fields += "\"f" + std::to_string(i) + "\": 1, ";
    const std::string large = R"({"objects": [{"name": "P", "comment": {)" + fields + R"("f7": 2}}]})";
    // The layer is a number of 5001 digits, which the parser has to reject without copying it into
    // the message.
    const std::string huge = R"({"objects": [{"name": "P", "layer": 1)" + std::string(5000, '1') + "}]}";
    struct Case {
        // Refers to the two strings built above, which outlive the loop, so the long texts are not
        // copied.
        const std::string& text;
        const char* message;
    };
    for (const Case& c : {Case{large, "broken.json: error: duplicate key \"f7\" in objects[0].comment"},
                          Case{huge, "broken.json: error: invalid JSON"}}) {
        World world;
        const std::string message = joined(load_scene_text(world, c.text, "broken.json"));
        EXPECT_THAT(message, HasSubstr(c.message));
        // The bound covers the whole joined report, not one line, so neither the forty keys nor
        // the long number can appear in it.
        EXPECT_LT(message.size(), 300u) << "a value of the file is echoed in full: " << message;
    }
}

TEST(ValidatorLimits, OversizedOrTooDeepFilesAreRefusedWithAClearError) {
    declare_test_types();
    // The limits are low enough for short texts to break them one at a time. The bracket text
    // nests 40 levels against 16 but is only 80 bytes long, and the four empty objects exceed
    // max_objects while staying under the ten entries a list may hold.
    const LoadLimits limits{.max_file_bytes = 4096, .max_depth = 16, .max_objects = 3, .max_array_length = 10};
    struct Case {
        // Held by value, because some rows build their string in place and nothing else would keep
        // it alive.
        std::string text;
        const char* message;
    };
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    std::string big_list = R"({"objects": [{"components": [{"type": "Everything", "fields": {"zooms": [)";
    // Writes eleven ones, one more than max_array_length; the first goes in without a comma.
    for (int i = 0; i < 11; ++i) big_list += (i ? ",1" : "1");
    big_list += "]}}]}]}";
    const Case cases[] = {
        {std::string(5000, ' ') + "{}", "the file is larger than 4096 bytes"},
        {deep, "nesting deeper than 16 levels"},
        {big_list, "a list or object has more than 10 entries"},
        {R"({"objects": [{}, {}, {}, {}]})", "more than 3 objects"},
    };
    for (const Case& c : cases) {
        Report r;
        // The limits are applied while parsing, so no World is needed. A refusal shows both as a
        // false result and as a line in the report passed in.
        EXPECT_FALSE(parse_document(c.text, "big.json", limits, r)) << c.message;
        EXPECT_THAT(joined(r), HasSubstr(c.message));
    }
}

TEST(ValidatorChecks, ARegisteredCheckSeesTheLoadedComponentAndNamesItsField) {
    declare_test_types();
    // Being constexpr, it can be used in the lambda below without a capture.
    constexpr std::size_t kLevels = 4;
    // The check receives the component after its fields were loaded. With zooms holding 2 entries
    // and 4 levels, indices 0 and 1 are covered, and the message names 2..3 as missing.
    const auto id = add_component_check<Everything>([](const Everything& e, CheckReport& report) {
        report.covers("zooms", e.zooms.size(), kLevels, "level");
    });
    World world;
    Report r = load_scene_text(world, R"({"objects": [{"name": "Rig", "children": [{"name": "Gun",
        "components": [{"type": "Everything", "fields": {"zooms": [60, 30]}}]}]}]})", "level.json");
    // Removed as soon as the load is done, so later tests that load an Everything in this context
    // do not meet this check.
    ComponentChecks::current().remove(id);
    EXPECT_THAT(joined(r), HasSubstr("level.json: error: Rig/Gun: Everything.zooms: has 2 entries but 4 "
                                     "levels can be selected (level 2..3 missing)"));
}

TEST(ValidatorChecks, ANamedCheckSetAgainReplacesItsFormerSelfInItsOwnContextOnly) {
    declare_test_types();
    // The word is captured by value because the returned check is run long after this call has
    // ended.
    const auto check_saying = [](std::string word) {
        return [word](const Everything&, CheckReport& report) { report.error("zooms", word); };
    };
    // The id is dropped on purpose: setting the same name for the same type again leaves one check
    // in place, so removing the second id is enough.
    ComponentChecks::current().set<Everything>("zoom words", check_saying("first"));
    const auto id = ComponentChecks::current().set<Everything>("zoom words", check_saying("second"));
    const char* scene = R"({"objects": [{"name": "Gun", "components": [{"type": "Everything"}]}]})";
    {
        // While this object lives it is the current context, with its own registered types and
        // checks. That is why the types are declared again here, and why the load succeeds
        // although the outer context holds a failing check. The World is declared after it and so
        // is destroyed first.
        EngineContext inner;
        declare_test_types();
        World world;
        EXPECT_TRUE(load_scene_text(world, scene, "inner.json").ok());
    }
    // The outer context is current again at this point, so its check must still be there and must
    // report.
    World world;
    const std::string all = joined(load_scene_text(world, scene, "outer.json"));
    ComponentChecks::current().remove(id);
    EXPECT_THAT(all, HasSubstr("outer.json: error: Gun: Everything.zooms: second"));
    EXPECT_THAT(all, Not(HasSubstr("first")));
    // Equal first and last positions mean the word occurs once, so the check ran once. Both would
    // also be equal if the word were absent, which the expectation on the full line rules out.
    EXPECT_EQ(all.find("second"), all.rfind("second")) << all;
}

TEST(ValidateFiles, ChecksScenesTemplatesAndCatalogsAgainstTheTemplateFolder) {
    declare_test_types();
    TempFolder dir;
    // The file name without its extension is the name under which scenes refer to the template.
    dir.write("templates/Bullet.json", R"({"components": [{"type": "Target"}]})");
    const auto good = dir.write("scenes/Good.json", R"({"objects": [{"template": "Bullet"},
        {"components": [{"type": "Everything", "fields": {"bullet": {"template": "Bullet"}}}]}]})");
    const auto bad = dir.write("scenes/Bad.json", R"({"objects": [{"template": "Shell"}]})");
    // Lies outside the template folder, so Shell stays unknown to Bad.json even though this file
    // is validated in the same run. Validated itself, it takes its name from the file and
    // therefore contains itself.
    const auto shell = dir.write("extra/Shell.json", R"({"children": [{"template": "Shell"}]})");
    // Files are looked up from the catalog's own folder. Good.json exists there and Gone.json does
    // not; the third entry points at a file that does exist, so its error can only come from the
    // rule against leaving the folder.
    const auto catalog = dir.write("scenes/catalog.json", R"({"scenes": [
        {"name": "Good", "build_index": 0, "file": "Good.json"},
        {"name": "Gone", "build_index": 1, "file": "Gone.json"},
        {"name": "Sneaky", "build_index": 2, "file": "../templates/Bullet.json"}]})");
    ValidateOptions options;
    options.template_dir = dir.path() / "templates";

    // The second validation belongs to the failure message, which GoogleTest evaluates only when
    // the expectation fails.
    EXPECT_TRUE(validate_files({good}, options).ok()) << joined(validate_files({good}, options));
    const Report r = validate_files({good, bad, shell, catalog}, options);
    const std::string lines = joined(r);
    EXPECT_THAT(lines, HasSubstr(shell.string() + ": error: Shell: template \"Shell\" contains itself"));
    EXPECT_THAT(lines, HasSubstr(bad.string() + ": error: Shell: unknown template \"Shell\""));
    EXPECT_THAT(lines, HasSubstr("scene \"Gone\": scene file " + (dir.path() / "scenes/Gone.json").string() +
                                 " not found"));
    EXPECT_THAT(lines, HasSubstr("scene \"Sneaky\": \"file\" must not leave the catalog's folder"));
    // One error each for Shell, Bad, Gone and Sneaky. The exact count shows that the good scene
    // and its catalog entry add none.
    EXPECT_EQ(r.error_count(), 4u) << lines;
}

}  // namespace
}  // namespace engine::testing
