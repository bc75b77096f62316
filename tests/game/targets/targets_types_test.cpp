/*
 * Tests the target components as scene data: what survives copying a template, and which names the
 * type registry answers to. The first test builds a body with a hit zone as a template,
 * instantiates it and runs a frame before looking at the copy's fields and links. The second looks
 * up types, fields and operations by their text names, so renaming a bound member without updating
 * its table fails here.
 */
#include "engine/data/data.hpp"
#include "targets_fixture.hpp"

namespace game::testing {
namespace {

using SceneDeclarations = TargetsFixture;

TEST_F(SceneDeclarations, ABodyCopiedFromItsTemplateKeepsItsFieldsAndFindsItsOwnReceiver) {
    engine::SceneObject& t = world().templates().create_object("Boar");
    auto& body = t.add<DamageManager>();
    body.hp = 40;
    body.Score = 7;
    body.deadbody = {{&dead_body("BoarDead0")}, {&dead_body("BoarDead1")}};
    engine::SceneObject& skull = world().templates().create_object("Skull", &t);
    skull.add<engine::BoxCollider>();
    auto& zone = skull.add<Hit_Brain>();
    // Differs from the brain's usual factor of 3, so a copy that fell back to the default would be
    // noticed.
    zone.DamageMult = 2.5f;

    engine::SceneObject& copy = world().instantiate(t, {0, 0, 50}, engine::kIdentity);
    frames(1);
    auto* copied = copy.get<DamageManager>();
    auto* copied_zone = copy.find_child("Skull")->get<Hit_Brain>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied_zone, nullptr);
    EXPECT_EQ(copied->hp, 40);
    EXPECT_EQ(copied->Score, 7);
    ASSERT_EQ(copied->deadbody.size(), 2u);
    EXPECT_EQ(copied->deadbody[1].get()->name(), "BoarDead1");
    EXPECT_FLOAT_EQ(copied_zone->DamageMult, 2.5f);
    EXPECT_EQ(copied_zone->Suffix, 2);
    // The template never set these two links. The copied zone has to find them itself, and they
    // must lead to the copy rather than back to the template.
    EXPECT_EQ(copied_zone->RootObject.get(), &copy);
    EXPECT_EQ(copied_zone->damageManage.get(), copied);
}

TEST_F(SceneDeclarations, NamesFieldsAndOperationsAsScenesUseThem) {
    const engine::TypeRegistry& types = engine::TypeRegistry::current();
    struct Expect {
        const char* type;
        std::vector<const char*> fields;
        std::vector<const char*> ops;
    };
    // Rows list names that must exist, not the complete set: an extra bound member passes, a
    // missing or misspelt one fails.
    const Expect table[] = {
        {"DamageManager", {"deadbody", "hp", "Score", "distancedamage"}, {"Dead", "AfterDead"}},
        {"ScoreManager", {"skin", "Score", "BestDistance", "lastestDistance", "timeTemp", "showdistance", "scorePlus"}, {}},
        {"Hit_Brain", {"Suffix", "DamageMult", "damageManage", "RootObject", "ParticleHit", "DecayFX", "DecayDuration", "Sounds"}, {}},
        {"Hit_Heart", {"Suffix", "DamageMult", "damageManage"}, {}},
        {"Hit_Head", {"Suffix", "DamageMult", "damageManage"}, {}},
        {"Hit_Body", {"Suffix", "DamageMult", "damageManage"}, {}},
        {"Hit_Normal", {"RootObject", "StopsBullet"}, {}},
        {"Hit_Civilian", {"RootObject"}, {"LevelFailed"}},
        {"DamageCharacter", {"TotalHealth", "currentHealth", "DeathObject", "HealthBar", "hitsound", "deadSound", "audioSource", "PlayerDied"}, {"ApplyDamage", "Damage", "Death"}},
        {"Change_Health_Bar", {"Healthbar", "currentHelth", "TotalHealth"}, {"ChangeHealthBar"}},
        {"DeathPositionController", {"Glass_break", "Parent_obj"}, {}},
        {"DestroyObject", {"anim", "animationSpeed"}, {}},
        {"Enemy", {"GravityMult", "Slip", "fallvelocity", "moveDirection", "Myself", "Speed", "targetPosition", "timethink", "RunPose", "IdlePose", "state", "characterController", "DistanceToGround", "isGrounded"}, {"GroundChecking"}},
        {"damageGiver", {"DamageImage", "DamageHealth"}, {"HideImage"}},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.type);
        const engine::TypeInfo* type = types.find(e.type);
        // Stops the whole test at an unknown type, since the lookups below go through this
        // pointer; later rows then stay unchecked.
        ASSERT_NE(type, nullptr);
        for (const char* f : e.fields) EXPECT_NE(type->field(f), nullptr) << f;
        for (const char* o : e.ops) EXPECT_NE(type->operation(o), nullptr) << o;
    }
    // The bullet's "ApplyDamage" carries one float; the body's damage overloads are not bound.
    ASSERT_NE(types.find("DamageCharacter")->operation("ApplyDamage"), nullptr);
    EXPECT_EQ(types.find("DamageCharacter")->operation("ApplyDamage")->arg_kind(), engine::ArgKind::real);
    // Binding one of the body's overloads under this name would make this lookup succeed and fail
    // the test.
    EXPECT_EQ(types.find("DamageManager")->operation("ApplyDamage"), nullptr);
}

}  // namespace
}  // namespace game::testing
