/*
 * Checks how a JSON material file becomes Material values and then library entries. The first two
 * tests give text straight to parse_material_file and look at the list or the error it returns.
 * The fixture tests write a real file into a temporary folder and run load_material_file over it,
 * so reading, parsing and changing the library are tried together. Both levels hold to one rule: a
 * file is taken whole or refused whole, with an error that names the entry at fault.
 */
#include "engine/render/render.hpp"
#include "tests/engine/io/temp_folder.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MaterialFileTest, GivesEachNamedMaterialItsShaderAndColour) {
    // The "comment" fields stand at the top level and inside an entry to show that both places
    // accept them, while other unknown fields are refused in the next test.
    const auto read = parse_material_file(R"({"comment": "looks", "materials": [
        {"name": "Grassland", "color": [0.3, 0.45, 0.2]},
        {"name": "BulletTrail", "shader": "transparent", "color": [1, 0.9, 0.6, 0.5], "comment": "faint"}]})");
    ASSERT_TRUE(read) << read.error();
    const std::vector<Material>& m = read.value();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].name(), "Grassland");
    EXPECT_EQ(m[0].shader(), Material::kDefaultShader);
    // Three numbers give an opaque colour, with alpha filled in as 1. The second entry writes a
    // fourth number, 0.5, and that becomes its alpha.
    EXPECT_EQ(m[0].color(), (Color{0.3f, 0.45f, 0.2f, 1}));
    EXPECT_EQ(m[1].shader(), "transparent");
    EXPECT_FLOAT_EQ(m[1].color().a, 0.5f);
}

TEST(MaterialFileTest, RefusesTheWholeFileNamingTheEntryAtFault) {
    struct Case {
        // Owned text rather than a pointer, because the last two cases are built at run time.
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"[1, 2]", "must be an object"},
        {"{\"materials\": [", "not valid JSON"},
        {R"({"looks": []})", "looks: unknown field"},
        {R"({"comment": "none"})", "materials: expected a list"},
        {R"({"materials": [{"name": "A", "color": [1, 1, 1]}, 3]})", "materials[1]: expected an object"},
        {R"({"materials": [{"color": [1, 1, 1]}]})", "materials[0].name: missing"},
        {R"({"materials": [{"name": "", "color": [1, 1, 1]}]})", "materials[0].name: expected 1 to 256 bytes"},
        {R"({"materials": [{"name": "A"}]})", "materials[0].color: missing"},
        {R"({"materials": [{"name": "A", "color": [1, 1]}]})", "materials[0].color: expected [r, g, b]"},
        {R"({"materials": [{"name": "A", "color": [1, 1.5, 0]}]})", "materials[0].color[1]: expected a number from 0 to 1"},
        {R"({"materials": [{"name": "A", "color": [1, "red", 0]}]})", "materials[0].color[1]"},
        {R"({"materials": [{"name": "A", "color": [1, 1, 1], "shader": 3}]})", "materials[0].shader: expected a text"},
        {R"({"materials": [{"name": "A", "color": [1, 1, 1], "gloss": 3}]})", "materials[0].gloss: unknown field"},
        {R"({"materials": [{"name": "A", "color": [1, 1, 1]}, {"name": "A", "color": [0, 0, 0]}]})",
         "materials[1].name: \"A\" is listed twice"},
        {R"({"materials": [{"name": "A", "color": [1, 1, 1], "color": [0, 0, 0]}]})",
         "material file: duplicate key \"color\" in materials[0]"},
        {R"({"materials": [], "materials": []})", "duplicate key \"materials\" in the top level"},
        {"{\"materials\": [" + std::string(5000, '7'), "not valid JSON"},
        {std::string(kMaxMaterialFileBytes + 1, ' '), "larger than"},
    };
    for (const Case& c : cases) {
        const auto read = parse_material_file(c.text);
        ASSERT_FALSE(read) << c.message;
        // The message is searched for as a part of the error, so a case may pin only the path, as
        // "materials[0].color[1]" does, and leave the rest of the wording free.
        EXPECT_NE(read.error().find(c.message), std::string::npos) << read.error();
    }
    std::string many = R"({"materials": [)";
    // The bound is inclusive, so the list has one entry more than the limit: with 4096 allowed, M0
    // to M4096 make 4097. The numbered names keep the entries distinct, otherwise the refusal of
    // duplicate names could answer in place of the count.
    for (std::size_t i = 0; i <= kMaxMaterialsPerFile; ++i)
        many += (i ? "," : "") + std::string(R"({"name": "M)") + std::to_string(i) + R"(", "color": [1, 1, 1]})";
    const auto too_many = parse_material_file(many + "]}");
    ASSERT_FALSE(too_many);
    EXPECT_NE(too_many.error().find("more than 4096 entries"), std::string::npos);
}

class MaterialFileLoadTest : public ::testing::Test {
protected:
    MaterialLibrary library;
    io_test::TempFolder folder;
    // Members are initialised in the order they are declared, so folder must stay above assets,
    // whose initialiser asks it for its path.
    FileFolder assets{folder.path(), FileFolder::Access::read_only};
};

TEST_F(MaterialFileLoadTest, ChangesMaterialsThatRenderersAlreadyHoldInPlace) {
    // A renderer that named the material before the file was read shows the file's look.
    const std::shared_ptr<Material> held = library.get_or_create("Granite");
    auto texture = std::make_shared<const Texture>(4, 4);
    held->set_texture(texture);
    io_test::write_file(folder / std::string(kMaterialFileName),
                        R"({"materials": [{"name": "Granite", "color": [0.5, 0.48, 0.45]},
                                          {"name": "Leaves", "shader": "lit", "color": [0.2, 0.4, 0.15]}]})");
    const Outcome<void> loaded = load_material_file(assets, library);
    ASSERT_TRUE(loaded) << loaded.error();
    // This compares pointers: loading must edit the Material already in the library. If it put a
    // new one under the name, renderers holding the old pointer would keep the old look.
    EXPECT_EQ(library.find("Granite"), held);
    EXPECT_EQ(held->color(), (Color{0.5f, 0.48f, 0.45f, 1}));
    EXPECT_EQ(held->texture(), texture) << "the file says nothing of textures";
    ASSERT_TRUE(library.find("Leaves"));
    EXPECT_EQ(library.find("Leaves")->color(), (Color{0.2f, 0.4f, 0.15f, 1}));
}

TEST_F(MaterialFileLoadTest, AMissingOrRefusedFileDefinesNothing) {
    // Nothing has been written to the folder yet, so this is the case of the missing file.
    EXPECT_FALSE(load_material_file(assets, library));
    io_test::write_file(folder / std::string(kMaterialFileName),
                        R"({"materials": [{"name": "Granite", "color": [0.5, 0.5, 0.5]}, {"name": "Bad"}]})");
    const Outcome<void> loaded = load_material_file(assets, library);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().find("materials[1].color: missing"), std::string::npos) << loaded.error();
    // Granite is valid and comes before the bad entry, so a size of 0 shows that no entry reaches
    // the library until the whole file has passed.
    EXPECT_EQ(library.size(), 0u);
}

}  // namespace
}  // namespace engine
