#include "targets_fixture.hpp"

namespace game::testing {
namespace {

using engine::Vec3;

class ContactDamage : public TargetsFixture {
protected:
    ContactDamage() {
        hud = make_hud();
        engine::SceneObject& volume = object("BiteVolume");
        volume.transform().set_position({0, 1, 10});
        volume.add<engine::BoxCollider>().set_size({2, 2, 2});
        volume.get<engine::BoxCollider>()->set_is_trigger(true);
        giver = &volume.add<damageGiver>();
        player = &object("Player");
        player->set_tag("Player");
        player->transform().set_position(outside);
        player->add<engine::CharacterMover>();
        health = &player->add<DamageCharacter>();
        frames(1);
    }

    void enter() { teleport(inside); }
    void leave() { teleport(outside); }
    // Two frames of 1/60 s hold at least one physics step of 0.02 s, where contacts are found.
    void teleport(Vec3 at) {
        player->transform().set_position(at);
        frames(2);
    }
    void until(double game_time) {
        while (now() < game_time) frames(1);
    }

    const Vec3 inside{0, 1, 10};
    const Vec3 outside{0, 1, -20};
    Hud hud;
    damageGiver* giver = nullptr;
    engine::SceneObject* player = nullptr;
    DamageCharacter* health = nullptr;
};

TEST_F(ContactDamage, TakesTheBloodOverlayFromTheHud) {
    EXPECT_EQ(giver->DamageImage.get(), hud.blood);
    EXPECT_EQ(giver->DamageHealth, 10);
}

TEST_F(ContactDamage, APlayerContactFlashesTheOverlayForASecondAndHurts) {
    enter();
    EXPECT_TRUE(hud.blood->active_self());
    EXPECT_FLOAT_EQ(health->currentHealth, 90.0f);
    game_seconds(0.95);
    EXPECT_TRUE(hud.blood->active_self());
    game_seconds(0.06);
    EXPECT_FALSE(hud.blood->active_self());
}

TEST_F(ContactDamage, QuickContactsHurtEachTimeAndTheFirstDecidesWhenTheOverlayGoes) {
    enter();
    const double first = now();
    leave();
    until(first + 0.5);
    enter();
    EXPECT_FLOAT_EQ(health->currentHealth, 80.0f);
    until(first + 0.95);
    EXPECT_TRUE(hud.blood->active_self());
    until(first + 1.05);
    EXPECT_FALSE(hud.blood->active_self()) << "one second after the first contact";
    until(first + 1.6);
    EXPECT_FALSE(hud.blood->active_self());
}

TEST_F(ContactDamage, OtherBodiesAreIgnored) {
    player->set_tag("Enemy");
    enter();
    EXPECT_FALSE(hud.blood->active_self());
    EXPECT_FLOAT_EQ(health->currentHealth, 100.0f);
}

}  // namespace
}  // namespace game::testing
