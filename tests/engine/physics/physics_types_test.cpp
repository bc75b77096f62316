/*
 * Builds physics components from type names and field values, then checks that the values take
 * effect in the running world. The helper add looks the type up in the registry, creates a
 * detached component, sets its fields and only then attaches it to an object. Types must therefore
 * be registered first, which SetUp does before each test.
 */
#include "engine/data/data.hpp"
#include "physics_fixture.hpp"

#include <algorithm>

namespace engine::testing {
namespace {

/// Components made the way a scene file makes them: by type name, fields set by name.
class FromSceneFile : public PhysicsTest {
protected:
    void SetUp() override { register_physics_types(); }

    Component& add(SceneObject& o, std::string_view type_name,
                   std::initializer_list<std::pair<const char*, Value>> fields) {
        const TypeInfo* type = TypeRegistry::current().find(type_name);
        EXPECT_NE(type, nullptr) << type_name;
        std::unique_ptr<Component> c = type->create();
        for (const auto& [name, value] : fields) {
            std::string error;
            const FieldInfo* f = type->field(name);
            EXPECT_NE(f, nullptr) << name;
            // A failed EXPECT does not leave the function, so the f && guard keeps an unknown
            // field name from being dereferenced.
            EXPECT_TRUE(f && f->set(*c, value, error)) << name << ": " << error;
        }
        // The batch must be a named local: it then lasts until the function returns, after
        // add_component has run.
        auto batch = world.batch_creation();  // fields are in place before it is enabled
        return o.add_component(std::move(c), type->info());
    }
};

TEST_F(FromSceneFile, DeclaredFieldsShapeTheCollider) {
    SceneObject& wall = object_at("wall", {0, 0, 10});
    add(wall, "BoxCollider", {{"size", Value{Vec3(4, 4, 4)}}, {"is_trigger", Value{true}}});
    std::optional<RaycastHit> hit;
    ASSERT_TRUE((hit = physics.raycast({0, 0, 0}, axis::forward, {.max_distance = 100})));
    // A 4 m cube centred at z = 10 has its near face at z = 8.
    EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);
    EXPECT_TRUE(hit->collider->is_trigger());

    SceneObject& rock = object_at("rock", {0, 10, 0});
    add(rock, "SphereCollider", {{"radius", Value{0.5f}}});
    add(rock, "Rigidbody", {{"mass", Value{3.0f}}, {"is_kinematic", Value{false}}});
    frames(30);
    // Thirty frames are half a second; dropping over 1 m in that time takes a pull of roughly 8
    // m/s2 or more.
    EXPECT_LT(rock.transform().position().y, 9.0f);
    EXPECT_FLOAT_EQ(rock.get<Rigidbody>()->mass(), 3.0f);
}

TEST_F(FromSceneFile, ACharacterMotorWalksAndJumpsByItsDeclaredFields) {
    floor();
    SceneObject& hunter = object_at("hunter", {0, 0.05f, 0});  // its origin at its feet
    add(hunter, "CharacterMover",
        {{"radius", Value{0.4f}}, {"height", Value{1.8f}}, {"centre", Value{Vec3(0, 0.9f, 0)}}});
    add(hunter, "CharacterMotor",
        {{"desired_move_direction", Value{Vec3(1, 0, 0)}},
         {"speed_multiplier", Value{1.5f}},
         {"max_speed", Value{2.0f}},
         {"jump", Value{true}},
         {"jump_speed", Value{5.0f}},
         {"gravity", Value{10.0f}}});
    float highest = 0;
    // The motor drives the mover from within the frames, so nothing here calls move. The peak
    // comes about halfway through, so the height is sampled after each frame.
    for (int i = 0; i < 60; ++i) {  // a second of game time
        frames(1);
        highest = std::max(highest, hunter.transform().position().y);
    }
    // Going beyond 2 m shows that the multiplier is not capped by max_speed.
    EXPECT_NEAR(hunter.transform().position().x, 3.0f, 0.1f) << "2 m/s at a multiplier of 1.5";
    // The rise is v * v / (2 * g) = 25 / 20 = 1.25 m.
    EXPECT_NEAR(highest, 1.25f, 0.1f) << "5 m/s up against 10 m/s2";
}

TEST_F(FromSceneFile, BadValuesAreRefusedWhenTheShapeIsBuilt) {
    // Capturing starts before the components are added, since the complaints are logged as they
    // are built.
    log::Capture capture;
    SceneObject& land = object_at("land", {0, 0, 0});
    add(land, "HeightFieldCollider",
        {{"columns", Value{int32_t{3}}},
         {"rows", Value{int32_t{3}}},
         {"heights", Value{ValueList{Value{1.0f}, Value{2.0f}}}},
         {"size", Value{Vec2(10, 10)}}});
    SceneObject& pole = object_at("pole", {0, 0, 0});
    add(pole, "CapsuleCollider", {{"direction", Value{int32_t{7}}}});
    SceneObject& crate = object_at("crate", {0, 0, 0});
    add(crate, "Rigidbody", {{"mass", Value{-2.0f}}});
    // Setting the bad values succeeds inside add; refusal comes later. The two colliders stay out
    // of the world, while the body is kept with a fallback mass.
    EXPECT_EQ(physics.collider_count(), 0u);
    EXPECT_TRUE(capture.contains("holds 2 heights for 3 x 3 samples"));
    EXPECT_TRUE(capture.contains("capsule direction 7"));
    EXPECT_TRUE(capture.contains("it uses 1 kg"));
    EXPECT_FLOAT_EQ(crate.get<Rigidbody>()->mass(), 1.0f);
}

}  // namespace
}  // namespace engine::testing
