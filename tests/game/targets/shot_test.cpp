// A real bullet of the bullet-time kit, flying on real physics, through the brain of a deer.
#include "targets_fixture.hpp"

namespace game::testing {
namespace {

using engine::Vec3;

class BrainShot : public TargetsFixture {
protected:
    BrainShot() {
        hud = make_hud();
        kill_camera = &make_kill_camera();
        player = &object("Player");
        tally = &object("ScoreManager").add<ScoreManager>();
        deer = make_body("Deer", {2, 0, 400});
        deer.damage->Score = 10;
        // The brain inside the head, the trunk behind it along the line of fire.
        engine::SceneObject& brain_bone = object("Brain", deer.head);
        brain = &add_zone<Hit_Brain>(brain_bone, {0.3f, 0.3f, 0.3f});
        engine::SceneObject& trunk = object("Trunk", deer.root);
        trunk.transform().set_position(deer.head->transform().position() + Vec3{0, 0, 1.5f});
        add_zone<Hit_Body>(trunk, {1, 1, 1});
        engine::SceneObject& hill = object("Hill");
        hill.transform().set_position({0, 0, 430});
        hill.add<engine::BoxCollider>().set_size({100, 100, 1});

        engine::SceneObject& t = world().templates().create_object("Bullet");
        auto& projectile = t.add<bullettime::Bullet>();
        projectile.set_enabled(false);
        projectile.Damage = 34;  // × 3 = 102 on the brain: one shot kills
        projectile.Speed = 800.0f;
        bullet_template = &t;
        GlobalScripts::GameStarted = true;
        frames(1);
    }

    /// Fires from the muzzle straight at the brain; the bullet starts flying at once.
    bullettime::Bullet& fire() {
        const Vec3 target = brain->transform().position();
        muzzle = {target.x, target.y, 0};
        engine::SceneObject& copy =
            world().instantiate(*bullet_template, muzzle, engine::look_rotation(target - muzzle));
        auto& b = *copy.get<bullettime::Bullet>();
        b.set_enabled(true);
        return b;
    }

    Hud hud;
    engine::Camera* kill_camera = nullptr;
    engine::SceneObject* player = nullptr;
    ScoreManager* tally = nullptr;
    Body deer;
    Hit_Brain* brain = nullptr;
    engine::SceneObject* bullet_template = nullptr;
    Vec3 muzzle{0, 0, 0};
};

TEST_F(BrainShot, KillsSwapsToTheVitalVariantAndScoresFiveFold) {
    const Vec3 head_at_hit = deer.head->transform().position();
    const engine::Quat head_turn = deer.head->transform().rotation();
    engine::Handle<engine::SceneObject> live(deer.root);
    engine::Handle<bullettime::Bullet> bullet(fire());

    ASSERT_TRUE(frames_until([&] { return deer.damage->hp < 100; }, 120)) << "the bullet reaches the deer";

    // The damage: 3 × 34 from the brain, once; the zone stops the bullet, the trunk behind it
    // is never struck.
    EXPECT_EQ(deer.damage->hp, 100 - 102);
    const float distance = deer.damage->distancedamage;
    // To the struck face of the brain, a turned box of 0.3 m.
    EXPECT_NEAR(distance, engine::distance(muzzle, brain->transform().position()), 0.3f);

    // The kill ends the level.
    EXPECT_EQ(DamageManager::KilledAnimal, 1);
    EXPECT_TRUE(DamageManager::isDead);
    EXPECT_TRUE(GlobalScripts::timeOver);
    EXPECT_FALSE(GlobalScripts::GameStarted);
    EXPECT_TRUE(kill_camera->enabled());
    EXPECT_FALSE(player->active_self());
    EXPECT_DOUBLE_EQ(scale(), 0.3);

    // The swap to dead-body variant 2, posed like the live body was.
    EXPECT_EQ(count_named("DeerDead0"), 0);
    EXPECT_EQ(count_named("DeerDead1"), 0);
    engine::SceneObject* corpse = find_any("DeerDead2");
    ASSERT_NE(corpse, nullptr);
    engine::SceneObject* corpse_head = corpse->find_child("Spine/Head");
    ASSERT_NE(corpse_head, nullptr);
    EXPECT_LT(engine::distance(corpse_head->transform().position(), head_at_hit), 1e-3f);
    EXPECT_LT(engine::angle_between(corpse_head->transform().rotation(), head_turn), 0.05f);
    EXPECT_FALSE(deer.root->active_self());

    // The five-fold score at the shot's distance.
    EXPECT_EQ(tally->scorePlus, ScoreManager::points_for(5 * 10, distance));
    EXPECT_EQ(tally->scorePlus, (int(double(distance) * 0.1) + 1) * 50);
    EXPECT_EQ(tally->Score, tally->scorePlus);

    // The bullet's flight has ended; the live body goes a second of game time after the kill.
    ASSERT_TRUE(frames_until([&] { return !bullet; }, 600));
    game_seconds(1.05);
    EXPECT_FALSE(live);
    EXPECT_EQ(count_named("DeerDead2"), 1);
    EXPECT_EQ(DamageManager::KilledAnimal, 1);
    EXPECT_EQ(tally->Score, tally->scorePlus) << "scored once";
}

TEST_F(BrainShot, AWallInFrontTakesTheBulletAndTheDeerLives) {
    engine::SceneObject& wall = object("Wall");
    wall.transform().set_position({0, 0, 200});
    auto& surface = add_zone<Hit_Normal>(wall, {100, 100, 0.5f});
    surface.DecayFX = {&world().templates().create_object("BulletHole")};
    engine::Handle<bullettime::Bullet> bullet(fire());
    ASSERT_TRUE(frames_until([&] { return !bullet; }, 120));
    EXPECT_EQ(count_named("BulletHole"), 1);
    EXPECT_EQ(deer.damage->hp, 100);
    EXPECT_FALSE(DamageManager::isDead);
    EXPECT_EQ(tally->Score, 0);
}

}  // namespace
}  // namespace game::testing
