// The weapon's scene-file declarations: every component by its name, fields set by name and
// operations called by name as buttons, animation events and scheduled calls do.
#include "engine/data/data.hpp"
#include "weapon_fixture.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace game::testing {
namespace {

class WeaponTypesTest : public WeaponFixture {};

// The fixture's constructor has already registered the types, so the lookup needs no rig.
// ASSERT_NE leaves the test at the first unknown name, since the lines after it dereference the
// pointer.
TEST_F(WeaponTypesTest, EveryWeaponComponentIsDeclaredByItsName) {
    for (std::string_view name :
         {"FPSController", "GunHanddle", "FPSInputController", "Gun", "CurveSlider", "bulletRayHit",
          "bulletRayHit1", "bulletRayHit2", "bulletDetector", "follow", "camRAy", "BulletFollower",
          "SmoothFollow", "CameraFollowRotate", "bulletRotate", "fireOn", "camoff"}) {
        const engine::TypeInfo* type = engine::TypeRegistry::current().find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_NE(type->create(), nullptr) << name;
    }
    // The rifle carries the main detector's flags as its base type does.
    const engine::TypeInfo* gun = engine::TypeRegistry::current().find("Gun");
    EXPECT_NE(gun->field("firstDetecte"), nullptr);
    EXPECT_NE(gun->field("ZoomFOVLists"), nullptr);
}

TEST_F(WeaponTypesTest, FieldsAndOperationsWorkByName) {
    Rig rig = make_rig();
    const engine::TypeInfo* gun = engine::TypeRegistry::current().find("Gun");
    std::string error;
    // The value list replaces the rig's default steps 40, 20, 10 as a whole. On failure the
    // setter's own text in `error` becomes the assertion's message.
    ASSERT_TRUE(
        gun->field("ZoomFOVLists")
            ->set(*rig.gun,
                  engine::Value{engine::ValueList{engine::Value{50.0f}, engine::Value{25.0f}}},
                  error))
        << error;
    EXPECT_EQ(rig.gun->ZoomFOVLists, (std::vector<float>{50.0f, 25.0f}));

    EXPECT_TRUE(engine::call_operation(*rig.gun, "Zoom"));
    EXPECT_TRUE(rig.gun->Zooming);
    // The holder is called here but the result is read from the rifle: a step of 1 moves its index
    // from 0 to 1, the last of the two steps set above.
    EXPECT_TRUE(engine::call_operation(*rig.holder, "ZoomAdjust", engine::Value{int32_t{1}}));
    EXPECT_EQ(rig.gun->IndexZoom, 1);
    // The rig hangs a single rifle under the view camera, so index 3 matches no gun.
    EXPECT_TRUE(engine::call_operation(*rig.holder, "SwitchGun", engine::Value{int32_t{3}}));
    EXPECT_FALSE(rig.gun->object().active_self()) << "an index past the list puts the rifle away";

    engine::SceneObject& flash = object("Flash");
    // The operation is reached through the component, yet what it switches off is the whole object
    // carrying it.
    auto& off = flash.add<camoff>();
    EXPECT_TRUE(engine::call_operation(off, "Off"));
    EXPECT_FALSE(flash.active_self());
}

}  // namespace
}  // namespace game::testing
