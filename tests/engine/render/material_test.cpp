/*
 * Exercises materials as shared objects: the library hands out one per name, renderers hold
 * pointers to them, and an edit through one pointer is seen through the others. Swapping a
 * renderer's pointer, by contrast, touches that renderer alone. The later tests cover refused
 * slots and names, render settings kept by each world, and the type registry's way of setting and
 * copying a renderer's materials and mesh by name. The tests share the library that
 * material_library() returns, so the fixture empties it before each one.
 */
#include "engine/data/data.hpp"
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

class MaterialTest : public ::testing::Test {
protected:
    // The library reference is declared further down, but members are initialised before the
    // constructor's body runs, so it is already bound here.
    MaterialTest() { library.clear(); }
    World world;
    MaterialLibrary& library = material_library();
};

TEST_F(MaterialTest, SwappingAMaterialChangesThatRendererOnly) {
    auto standard = library.get_or_create("DeerSkin");
    auto infrared = library.get_or_create("DeerInfrared");
    SceneObject& deer = world.create_object("Deer");
    auto& skin = world.create_object("Body", &deer).add<SkinnedMeshRenderer>();
    auto& other = world.create_object("Deer2").add<SkinnedMeshRenderer>();
    skin.set_material(standard);
    other.set_material(standard);

    skin.set_material(infrared);
    EXPECT_EQ(skin.material(), infrared);
    EXPECT_EQ(other.material(), standard);
    skin.set_material(standard);
    EXPECT_EQ(skin.material(), standard);
    // Three calls to set_material without a slot leave one material in the list: each replaces the
    // first slot and none appends.
    EXPECT_EQ(skin.materials().size(), 1u);
}

TEST_F(MaterialTest, EditingASharedMaterialReachesEveryRendererThatHoldsIt) {
    auto mat = library.get_or_create("Icon");
    auto& a = world.create_object("A").add<MeshRenderer>();
    auto& b = world.create_object("B").add<MeshRenderer>();
    a.set_material(mat);
    b.set_material(library.find("Icon"));
    auto texture = std::make_shared<const Texture>(512, 512);
    mat->set_texture(texture);
    mat->set_shader(std::string(Material::kSpriteShader));
    EXPECT_EQ(b.material()->texture(), texture);
    EXPECT_EQ(b.material()->shader(), "sprite");
}

TEST_F(MaterialTest, SlotsOutsideTheListAreRefused) {
    auto& r = world.create_object("Rock").add<MeshRenderer>();
    r.set_materials({library.get_or_create("Moss"), library.get_or_create("Stone")});
    r.set_material(1, library.get_or_create("Snow"));
    EXPECT_EQ(r.materials()[1]->name(), "Snow");
    log::Capture capture;
    // Two materials fill slots 0 and 1, so slot 2 is the first one outside. The call must log and
    // leave the list at two, not grow it to fit.
    r.set_material(2, library.get_or_create("Ice"));
    EXPECT_EQ(r.materials().size(), 2u);
    EXPECT_TRUE(capture.contains("material slot 2 refused"));
}

TEST_F(MaterialTest, LibraryNamesOneMaterialPerName) {
    auto first = library.get_or_create("Sky1");
    EXPECT_EQ(library.get_or_create("Sky1"), first);
    EXPECT_EQ(library.find("Sky2"), nullptr);
    // Adding under a taken name puts a new object in the library. The pointer in first keeps the
    // earlier material alive, so the two addresses cannot coincide and the comparison below is
    // meaningful.
    auto replacement = library.add(Material("Sky1", "sky"));
    EXPECT_NE(replacement, first);
    EXPECT_EQ(library.find("Sky1")->shader(), "sky");
    log::Capture capture;
    EXPECT_EQ(library.get_or_create(""), nullptr);
    EXPECT_EQ(library.add(Material(std::string(300, 'x'))), nullptr);
    // One line is logged for the empty name and one for the name of 300 characters; both calls
    // return null.
    EXPECT_EQ(capture.count("material name"), 2);
}

TEST_F(MaterialTest, RenderSettingsKeepFogAndSkyPerWorld) {
    RenderSettings& settings = world.add_subsystem<RenderSettings>();
    EXPECT_FALSE(settings.fog());
    settings.set_fog(true);
    // A negative density is raised to 0, not refused, so the value before it does not stay.
    settings.set_fog_density(-2);
    EXPECT_FLOAT_EQ(settings.fog_density(), 0.0f);
    settings.set_sky(library.get_or_create("Sky3"));
    world.step(1.0 / 60);
    EXPECT_TRUE(world.service<RenderSettings>().fog());
    EXPECT_EQ(world.service<RenderSettings>().sky()->name(), "Sky3");

    World other;
    const RenderSettings& others = other.add_subsystem<RenderSettings>();
    EXPECT_FALSE(others.fog());
    EXPECT_EQ(others.sky(), nullptr);
}

TEST_F(MaterialTest, SceneFilesNameMaterialsAndMeshes) {
    register_render_types();
    const TypeInfo* type = TypeRegistry::current().find("SkinnedMeshRenderer");
    ASSERT_NE(type, nullptr);
    auto& skin = world.create_object("Deer").add<SkinnedMeshRenderer>();
    std::string error;
    // The field takes a list of names, one per slot, even for a single material. The renderer ends
    // up with the library's own object for that name, not a private one.
    const Value names{ValueList{Value{std::string("StandredMaterial")}}};
    ASSERT_TRUE(type->field("materials")->set(skin, names, error)) << error;
    ASSERT_TRUE(type->field("mesh")->set(skin, Value{std::string("Capsule")}, error)) << error;
    EXPECT_EQ(skin.material(), library.find("StandredMaterial"));
    EXPECT_EQ(skin.mesh(), primitive_mesh(Primitive::capsule));

    auto& copy = world.create_object("Deer2").add<SkinnedMeshRenderer>();
    // Finds no counterpart for any tracked object. Materials and meshes are shared resources, not
    // objects of the scene, so the copy must keep them even with this remap.
    struct NoRemap : HandleRemap {
        Tracked* find(const Tracked*) const override { return nullptr; }
    } no_remap;
    type->copy(skin, copy, no_remap);
    EXPECT_EQ(copy.material(), skin.material());
    EXPECT_EQ(copy.mesh(), skin.mesh());
}

}  // namespace
}  // namespace engine
