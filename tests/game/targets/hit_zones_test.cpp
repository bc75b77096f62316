#include "targets_fixture.hpp"
#include "game/behaviour/behaviour.hpp"

#include <gmock/gmock.h>

#include <limits>

namespace game::testing {
namespace {

using engine::Vec3;

class HitZones : public TargetsFixture {
protected:
    HitZones() {
        hud = make_hud();
        tally = &object("ScoreManager").add<ScoreManager>();
        deer = make_body("Deer", {0, 0, 100});
        brain = &add_zone<Hit_Brain>(*deer.head);
        decay = &world().templates().create_object("BulletHole");
        brain->DecayFX = {decay};
        brain->DecayDuration = 4.0f;
        frames(1);
    }

    Hud hud;
    ScoreManager* tally = nullptr;
    Body deer;
    Hit_Brain* brain = nullptr;
    engine::SceneObject* decay = nullptr;
};

TEST_F(HitZones, EachReceiverHasTheDamageModelsDefaults) {
    EXPECT_EQ(Hit_Brain{}.Suffix, 2);
    EXPECT_FLOAT_EQ(Hit_Brain{}.DamageMult, 3.0f);
    EXPECT_EQ(Hit_Heart{}.Suffix, 2);
    EXPECT_FLOAT_EQ(Hit_Heart{}.DamageMult, 3.0f);
    EXPECT_EQ(Hit_Head{}.Suffix, 2);
    EXPECT_FLOAT_EQ(Hit_Head{}.DamageMult, 3.0f);
    EXPECT_EQ(Hit_Body{}.Suffix, 0);
    EXPECT_FLOAT_EQ(Hit_Body{}.DamageMult, 1.0f);
    EXPECT_FLOAT_EQ(Hit_Normal{}.DecayDuration, 10.0f);
}

TEST_F(HitZones, ZoneDamageIsTheMultiplierTimesTheBulletTruncatedInSinglePrecision) {
    struct Case {
        float mult;
        int32_t bullet, damage;
    };
    const Case cases[] = {
        {3.0f, 10, 30}, {3.0f, 7, 21}, {2.5f, 7, 17},
        {0.7f, 10, 7},  // 6.9999999 in double precision, 7 in single
        {-1.5f, 3, -4}, {1e10f, 10, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mult << " x " << c.bullet);
        brain->DamageMult = c.mult;
        EXPECT_EQ(brain->damage_for(c.bullet), c.damage);
    }
}

TEST_F(HitZones, ABrainHitDamagesTheBodyFoundThroughItsRootAtTheShotsDistance) {
    ASSERT_EQ(brain->damageManage.get(), deer.damage);
    bullettime::Bullet& bullet = still_bullet({0, 0, 0}, 10);
    const Vec3 point = deer.head->transform().position();
    brain->OnHit(hit_on(*deer.head, point), bullet);
    EXPECT_EQ(deer.damage->hp, 70);
    EXPECT_FLOAT_EQ(deer.damage->distancedamage, engine::distance(Vec3{0, 0, 0}, point));
    EXPECT_EQ(count_named("SoundHit"), 1);
    EXPECT_EQ(count_named("BulletHole"), 1);

    for (int i = 0; i < 3; ++i) brain->OnHit(hit_on(*deer.head, point), bullet);
    EXPECT_EQ(deer.damage->hp, -20);
    EXPECT_EQ(count_named("DeerDead2"), 1) << "the vital-organ variant";
    EXPECT_EQ(tally->scorePlus, (int(deer.damage->distancedamage * 0.1) + 1) * 50);
}

TEST_F(HitZones, TheBodyZoneUsesVariantZeroAndPlainDamage) {
    auto& body = add_zone<Hit_Body>(*deer.spine);
    frames(1);
    bullettime::Bullet& bullet = still_bullet({0, 0, 0}, 60);
    body.OnHit(hit_on(*deer.spine, deer.spine->transform().position()), bullet);
    body.OnHit(hit_on(*deer.spine, deer.spine->transform().position()), bullet);
    EXPECT_EQ(deer.damage->hp, -20);
    EXPECT_EQ(count_named("DeerDead0"), 1);
    EXPECT_EQ(tally->scorePlus, 11 * 10);
}

TEST_F(HitZones, ADesignerSetReceiverWinsOverTheRootsAndAZoneWithoutOneOnlyShowsTheHit) {
    Body other = make_body("Other", {10, 0, 100});
    engine::SceneObject& rock = object("Rock");
    auto& stray = add_zone<Hit_Heart>(rock);
    auto& pointed = add_zone<Hit_Heart>(*deer.spine);
    pointed.damageManage = other.damage;
    frames(1);
    EXPECT_FALSE(stray.damageManage);
    EXPECT_EQ(pointed.damageManage.get(), other.damage);

    bullettime::Bullet& bullet = still_bullet({0, 0, 0}, 10);
    stray.DecayFX = {decay};
    stray.OnHit(hit_on(rock, {0, 0, 5}), bullet);
    EXPECT_EQ(deer.damage->hp, 100);
    EXPECT_EQ(count_named("SoundHit"), 1);
    EXPECT_EQ(count_named("BulletHole"), 1);
    pointed.OnHit(hit_on(*deer.spine, {0, 1, 100}), bullet);
    EXPECT_EQ(deer.damage->hp, 100);
    EXPECT_EQ(other.damage->hp, 70);
}

TEST_F(HitZones, APlainSurfaceOnlyPlaysTheSoundAndShowsTheImpact) {
    engine::SceneObject& wall = object("Wall");
    auto& surface = add_zone<Hit_Normal>(wall, {10, 10, 1});
    surface.DecayFX = {decay};
    surface.DecayDuration = 2.0f;
    frames(1);
    surface.OnHit(hit_on(wall, {0, 0, 0}), still_bullet({0, 0, -50}, 10));
    EXPECT_EQ(count_named("SoundHit"), 1);
    EXPECT_EQ(count_named("BulletHole"), 1);
    EXPECT_EQ(deer.damage->hp, 100);
    game_seconds(2.1);
    EXPECT_EQ(count_named("BulletHole"), 0);
}

/// A civilian with an agent, its run components, an animator and a path walker.
struct Civilian {
    engine::SceneObject* root = nullptr;
    Hit_Civilian* zone = nullptr;
    engine::NavAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    paths::PathMover* walker = nullptr;
};

class CivilianHit : public HitZones {
protected:
    Civilian make_civilian(const std::string& name, Vec3 at) {
        Civilian c;
        c.root = &object(name);
        c.root->transform().set_position(at);
        c.agent = &c.root->add<engine::NavAgent>();
        engine::SceneObject& refuge = object(name + "Refuge");
        refuge.transform().set_position(at + Vec3{50, 0, 0});
        c.root->add<Nav_Move>().goal = &refuge;
        c.root->add<Civilian_run_AI>();
        c.animator = &c.root->add<engine::Animator>();
        c.animator->set_bool("Run", true);
        c.walker = &c.root->add<paths::PathMover>();
        engine::SceneObject& waypoint = object(name + "Goal");
        waypoint.transform().set_position(at + Vec3{0, 0, 50});
        c.walker->Waypoints = {&waypoint};
        engine::SceneObject& chest = object("Chest", c.root);
        c.zone = &add_zone<Hit_Civilian>(chest);
        return c;
    }
};

TEST_F(CivilianHit, FreezesTheCivilianAndFailsTheLevelAfterTwoPointEightGameSeconds) {
    Civilian shot = make_civilian("Walker", {0, 0, 30});
    frames(1);
    ASSERT_TRUE(shot.walker->moving());
    shot.zone->OnHit(hit_on(shot.zone->object(), {0, 1, 30}), still_bullet({0, 0, 0}, 10));

    EXPECT_TRUE(Hit_Civilian::CivilianDead);
    EXPECT_FALSE(shot.agent->enabled());
    EXPECT_FALSE(shot.root->get<Nav_Move>()->enabled());
    EXPECT_FALSE(shot.root->get<Civilian_run_AI>()->enabled());
    EXPECT_TRUE(shot.animator->get_bool("Died"));
    EXPECT_FALSE(shot.animator->get_bool("Run"));
    EXPECT_FALSE(shot.walker->moving());
    EXPECT_EQ(count_named("SoundHit"), 1);
    EXPECT_TRUE(shot.root->active_self()) << "the body stays";

    const double shot_at = now();
    hud.failed_text->set_text("Time Up");
    world().time().set_time_scale(0.5);
    game_seconds(2.79);
    EXPECT_FALSE(hud.failed_panel->active_self());
    // The failure all but stops game time, so wait for it by frames.
    ASSERT_TRUE(frames_until([&] { return hud.failed_panel->active_self(); }, 10));
    EXPECT_NEAR(now() - shot_at, 2.8, 1.0 / 120 + 1e-6);
    EXPECT_EQ(hud.failed_text->text(), "You Killed the Civilian\u2026!");
    EXPECT_DOUBLE_EQ(scale(), GamePlay_UI_Handler::kFailedTimeScale);
}

TEST_F(CivilianHit, OtherCiviliansStopOnTheNextFrame) {
    Civilian shot = make_civilian("Shot", {0, 0, 30});
    Civilian bystander = make_civilian("Bystander", {5, 0, 30});
    Civilian far = make_civilian("Far", {-5, 0, 30});
    frames(1);
    shot.zone->OnHit(hit_on(shot.zone->object(), {0, 1, 30}), still_bullet({0, 0, 0}, 10));
    EXPECT_TRUE(bystander.agent->enabled());
    frames(1);
    EXPECT_FALSE(bystander.agent->enabled());
    EXPECT_FALSE(far.agent->enabled());
    // Only the agents: the rest of a bystander is left to its own components.
    EXPECT_TRUE(bystander.root->get<Nav_Move>()->enabled());
    bystander.agent->set_enabled(true);
    frames(1);
    EXPECT_FALSE(bystander.agent->enabled()) << "kept off while the flag holds";
}

TEST_F(CivilianHit, ANewCivilianReceiverClearsTheFlagAndEachHitFailsOnItsOwnSchedule) {
    Civilian shot = make_civilian("Shot", {0, 0, 30});
    frames(1);
    shot.zone->OnHit(hit_on(shot.zone->object(), {0, 1, 30}), still_bullet({0, 0, 0}, 10));
    game_seconds(1.0);
    shot.zone->OnHit(hit_on(shot.zone->object(), {0, 1, 30}), still_bullet({0, 0, 0}, 10));
    game_seconds(1.75);
    EXPECT_FALSE(hud.failed_panel->active_self());
    EXPECT_TRUE(frames_until([&] { return hud.failed_panel->active_self(); }, 10)) << "the first hit's";

    make_civilian("NextLevel", {0, 0, 60});
    frames(1);
    EXPECT_FALSE(Hit_Civilian::CivilianDead);
}

TEST_F(CivilianHit, WithoutAPathMoverOrHudTheHitStillFreezesAndTheFailureIsSkipped) {
    Civilian shot = make_civilian("Shot", {0, 0, 30});
    world().destroy(*shot.walker);
    world().destroy(hud.handler->object());
    frames(1);
    engine::log::Capture log;
    shot.zone->OnHit(hit_on(shot.zone->object(), {0, 1, 30}), still_bullet({0, 0, 0}, 10));
    EXPECT_FALSE(shot.agent->enabled());
    game_seconds(3.0);
    EXPECT_TRUE(log.contains("no HUD"));
}

}  // namespace
}  // namespace game::testing
