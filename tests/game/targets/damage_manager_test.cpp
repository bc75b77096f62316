#include "targets_fixture.hpp"

#include <limits>

namespace game::testing {
namespace {

using engine::Vec3;

class DamageReceiver : public TargetsFixture {
protected:
    DamageReceiver() {
        hud = make_hud();
        kill_camera = &make_kill_camera();
        player = &object("Player");
        tally = &object("ScoreManager").add<ScoreManager>();
        deer = make_body("Deer", {0, 0, 400});
        frames(1);  // everything started: the level's flag is clear
    }

    /// Copies of the dead-body variants of `b` in the scene, by variant.
    std::vector<int> variant_copies(const Body& b, int variants = 3) {
        std::vector<int> out;
        for (int i = 0; i < variants; ++i) out.push_back(count_named(b.root->name() + "Dead" + std::to_string(i)));
        return out;
    }

    Hud hud;
    engine::Camera* kill_camera = nullptr;
    engine::SceneObject* player = nullptr;
    ScoreManager* tally = nullptr;
    Body deer;
};

TEST_F(DamageReceiver, AZoneHitThatKillsRunsTheDeathInsideTheHitWithTheZonesVariant) {
    deer.damage->hp = 30;
    deer.damage->ApplyDamage(50, Vec3{0, 0, 900}, 412.5f, 1);
    EXPECT_EQ(deer.damage->hp, -20);
    EXPECT_FLOAT_EQ(deer.damage->distancedamage, 412.5f);
    EXPECT_TRUE(deer.damage->death_handled());
    EXPECT_EQ(variant_copies(deer), (std::vector<int>{0, 1, 0}));
    EXPECT_FALSE(deer.root->active_self());
    EXPECT_EQ(tally->scorePlus, (41 + 1) * 10);
}

TEST_F(DamageReceiver, AZonelessHitThatKillsLeavesTheBodyStandingUntilTheNextFrame) {
    deer.damage->hp = 30;
    deer.damage->ApplyDamage(30, Vec3{}, 120.0f);
    EXPECT_EQ(deer.damage->hp, 0);
    EXPECT_TRUE(deer.root->active_self());
    EXPECT_EQ(variant_copies(deer), (std::vector<int>{0, 0, 0}));

    frames(1);
    EXPECT_FALSE(deer.root->active_self());
    const std::vector<int> copies = variant_copies(deer);
    EXPECT_EQ(copies[0] + copies[1] + copies[2], 1) << "one variant, drawn at random";
    EXPECT_EQ(DamageManager::KilledAnimal, 1);
}

TEST_F(DamageReceiver, RandomVariantsOfZonelessKillsCoverTheWholeList) {
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 30; ++i) {
        Body b = make_body("Stag" + std::to_string(i), {float(i), 0, 50});
        frames(1);
        b.damage->ApplyDamage(100, Vec3{}, 50.0f);
        frames(1);
        const std::vector<int> copies = variant_copies(b);
        ASSERT_EQ(copies[0] + copies[1] + copies[2], 1);
        for (int v = 0; v < 3; ++v) seen[std::size_t(v)] += copies[std::size_t(v)];
    }
    for (int v = 0; v < 3; ++v) EXPECT_GT(seen[std::size_t(v)], 0) << "variant " << v;
}

TEST_F(DamageReceiver, ZeroHitPointsIsDeadAndOneIsAlive) {
    struct Case {
        int32_t hp, damage;
        bool dead;
    };
    const Case cases[] = {{100, 99, false}, {100, 100, true}, {100, 101, true}, {1, 0, false}, {1, 1, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hp " << c.hp << " damage " << c.damage);
        Body b = make_body("Boar" + std::to_string(n++), {0, 0, 10}, 1, c.hp);
        frames(1);
        b.damage->ApplyDamage(c.damage, Vec3{}, 10.0f);
        frames(2);
        EXPECT_EQ(b.root->active_self(), !c.dead);
        EXPECT_EQ(b.damage->death_handled(), c.dead);
    }
}

TEST_F(DamageReceiver, ADeadBodyTakesNoFurtherDamage) {
    deer.damage->ApplyDamage(100, Vec3{}, 300.0f, 2);
    ASSERT_EQ(deer.damage->hp, 0);
    deer.damage->ApplyDamage(40, Vec3{}, 10.0f, 2);
    deer.damage->ApplyDamage(40, Vec3{}, 10.0f);
    EXPECT_EQ(deer.damage->hp, 0);
    EXPECT_FLOAT_EQ(deer.damage->distancedamage, 300.0f);
    EXPECT_EQ(tally->Score, 31 * 50);
}

TEST_F(DamageReceiver, HitPointsStayInTheirRange) {
    deer.damage->ApplyDamage(std::numeric_limits<int32_t>::min(), Vec3{}, 1.0f);
    EXPECT_EQ(deer.damage->hp, std::numeric_limits<int32_t>::max());
    deer.damage->ApplyDamage(std::numeric_limits<int32_t>::max(), Vec3{}, 1.0f, 0);
    EXPECT_EQ(deer.damage->hp, 0);
    EXPECT_TRUE(deer.damage->death_handled());
}

TEST_F(DamageReceiver, TheFirstKillEndsTheLevelOnceAndASecondKillOnlySwapsAndScores) {
    GlobalScripts::GameStarted = true;
    deer.damage->ApplyDamage(120, Vec3{}, 400.0f, 2);

    EXPECT_EQ(DamageManager::KilledAnimal, 1);
    EXPECT_TRUE(DamageManager::isDead);
    EXPECT_TRUE(GlobalScripts::timeOver) << "Complete_level stops the clock";
    EXPECT_FALSE(GlobalScripts::GameStarted);
    EXPECT_TRUE(hud.handler->is_scheduled("Lev_Com_Wait"));
    EXPECT_TRUE(kill_camera->enabled());
    EXPECT_FALSE(player->active_self());
    EXPECT_DOUBLE_EQ(scale(), 0.3);
    EXPECT_EQ(tally->Score, 2050);

    // The HUD's completion is pending; a second body dies before any body starts again.
    Body elk = make_body("Elk", {5, 0, 100}, 3, 10);
    elk.damage->Score = 4;
    GlobalScripts::timeOver = false;
    player->set_active(true);
    kill_camera->set_enabled(false);
    world().time().set_time_scale(1.0);
    hud.handler->cancel_scheduled("Lev_Com_Wait");
    elk.damage->ApplyDamage(10, Vec3{}, 100.0f, 0);  // before its own start, so the flag stays

    EXPECT_EQ(DamageManager::KilledAnimal, 1);
    EXPECT_FALSE(GlobalScripts::timeOver);
    EXPECT_FALSE(hud.handler->is_scheduled("Lev_Com_Wait"));
    EXPECT_FALSE(kill_camera->enabled());
    EXPECT_TRUE(player->active_self());
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    EXPECT_EQ(variant_copies(elk), (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(elk.root->active_self());
    EXPECT_EQ(tally->Score, 2050 + 11 * 4);
}

TEST_F(DamageReceiver, ABodyThatStartsClearsTheLevelFlagSoItsKillEndsTheLevelAgain) {
    deer.damage->ApplyDamage(100, Vec3{}, 50.0f, 0);
    ASSERT_TRUE(DamageManager::isDead);
    Body late = make_body("Late", {0, 0, 60});
    frames(1);
    EXPECT_FALSE(DamageManager::isDead);
    late.damage->ApplyDamage(100, Vec3{}, 50.0f, 0);
    EXPECT_EQ(DamageManager::KilledAnimal, 2);
}

TEST_F(DamageReceiver, TheSequenceRunsWithoutKillCameraHudOrScoreTally) {
    world().destroy(kill_camera->object());
    world().destroy(hud.handler->object());
    world().destroy(tally->object());
    frames(1);
    deer.damage->ApplyDamage(100, Vec3{}, 50.0f, 1);
    EXPECT_TRUE(DamageManager::isDead);
    EXPECT_FALSE(player->active_self());
    EXPECT_DOUBLE_EQ(scale(), 0.3);
    EXPECT_EQ(variant_copies(deer), (std::vector<int>{0, 1, 0}));
}

TEST_F(DamageReceiver, TheLiveBodyIsRemovedOneSecondAfterTheSwapAndTheCopyStays) {
    engine::Handle<engine::SceneObject> live(deer.root);
    deer.damage->ApplyDamage(100, Vec3{}, 50.0f, 1);
    world().time().set_time_scale(1.0);
    game_seconds(0.95);
    EXPECT_TRUE(live);
    game_seconds(0.1);
    frames(1);
    EXPECT_FALSE(live);
    EXPECT_EQ(count_named("DeerDead1"), 1);
}

TEST_F(DamageReceiver, ABodyCarriedInSomethingMovingLeavesItsDeadCopyInItWhereItSat) {
    engine::SceneObject& carrier = object("Helicopter");
    carrier.transform().set_position({10, 20, 30});
    Body pilot = make_body("Pilot", {10.5f, 20.6f, 30.7f});
    pilot.root->set_parent(&carrier);
    pilot.damage->ApplyDamage(100, Vec3{}, 50.0f, 0);
    engine::SceneObject* copy = find_any("PilotDead0");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), &carrier);
    EXPECT_LT(engine::distance(copy->transform().position(), Vec3(10.5f, 20.6f, 30.7f)), 1e-4f);

    carrier.transform().set_position({12, 21, 30});
    EXPECT_LT(engine::distance(copy->transform().position(), Vec3(12.5f, 21.6f, 30.7f)), 1e-4f)
        << "it rides along";
}

// Bodies without a variant for their death: the death is handled once, like a swap.
TEST_F(DamageReceiver, ABodyWithoutAMatchingVariantDiesOnceAndIsRemovedLikeASwappedOne) {
    struct Case {
        const char* name;
        int variants;
        bool zoned;
        int32_t suffix;
    };
    const Case cases[] = {{"NoVariants", 0, false, 0}, {"NoVariantsZone", 0, true, 2},
                          {"ZoneBeyondList", 2, true, 5}, {"NegativeZone", 2, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageManager::KilledAnimal = 0;
        Body b = make_body(c.name, {0, 0, 100}, c.variants);
        b.damage->Score = 10;
        frames(1);
        const int32_t score_before = tally->Score;
        engine::Handle<engine::SceneObject> live(b.root);
        if (c.zoned) b.damage->ApplyDamage(100, Vec3{}, 100.0f, c.suffix);
        else b.damage->ApplyDamage(100, Vec3{}, 100.0f);
        world().time().set_time_scale(1.0);
        frames(10);
        EXPECT_FALSE(b.root->active_self());
        EXPECT_EQ(DamageManager::KilledAnimal, 1);
        const int32_t points = c.suffix == 2 ? 50 : 10;
        EXPECT_EQ(tally->Score - score_before, 11 * points) << "scored once";
        EXPECT_EQ(variant_copies(b, c.variants), std::vector<int>(std::size_t(c.variants), 0));
        game_seconds(1.0);
        frames(1);
        EXPECT_FALSE(live);
    }
}

TEST_F(DamageReceiver, VariantTwoScoresFiveFold) {
    deer.damage->distancedamage = 400.0f;
    const std::pair<int32_t, int32_t> cases[] = {{0, 10}, {1, 10}, {2, 50}};
    for (auto [suffix, points] : cases) {
        SCOPED_TRACE(suffix);
        deer.damage->AfterDead(suffix);
        EXPECT_EQ(tally->scorePlus, points * 41);
    }
}

TEST_F(DamageReceiver, ThePointsOfAKillStayInRange) {
    deer.damage->Score = std::numeric_limits<int32_t>::max() / 2;
    deer.damage->AfterDead(2);
    EXPECT_EQ(tally->scorePlus, std::numeric_limits<int32_t>::max());
}

using PoseCopy = TargetsFixture;

TEST_F(PoseCopy, CopiesWorldPosesOfNamesakesAndLeavesTheRestAsTheTemplateHasThem) {
    Body live = make_body("Lion", {3, 1, 40});
    live.head->transform().set_local_scale({2, 2, 2});
    engine::SceneObject& tail = object("Tail", live.root);  // no namesake in the copy
    tail.transform().set_local_position({0, 0, -1});
    engine::SceneObject& t = dead_body("LionDead", {"Spine", "Jaw"});
    engine::SceneObject& copy = world().instantiate(t, {0, 0, 0}, engine::kIdentity);
    engine::SceneObject& spine = *copy.find_child("Spine");
    engine::SceneObject& jaw = *copy.find_child("Spine/Jaw");
    const Vec3 jaw_local = jaw.transform().local_position();

    DamageManager::CopyTransformsRecurse(live.root->transform(), copy);

    auto near = [](Vec3 a, Vec3 b) { return engine::distance(a, b) < 1e-4f; };
    EXPECT_TRUE(near(copy.transform().position(), {3, 1, 40}));
    EXPECT_LT(engine::angle_between(copy.transform().rotation(), live.root->transform().rotation()), 0.01f);
    EXPECT_TRUE(near(spine.transform().position(), live.spine->transform().position()));
    EXPECT_LT(engine::angle_between(spine.transform().rotation(), live.spine->transform().rotation()), 0.01f);
    EXPECT_TRUE(near(jaw.transform().local_position(), jaw_local)) << "no \"Jaw\" in the live body";
    EXPECT_EQ(copy.find_child("Tail"), nullptr);
}

TEST_F(PoseCopy, MatchesOnlyDirectChildrenAndNeverCopiesScale) {
    Body live = make_body("Bear", {0, 0, 0});
    live.head->transform().set_local_scale({3, 3, 3});
    // In the copy "Head" hangs straight under the root: the live "Head" is a grandchild there.
    engine::SceneObject& t = world().templates().create_object("BearDead");
    world().templates().create_object("Head", &t).transform().set_local_position({7, 7, 7});
    engine::SceneObject& spine = world().templates().create_object("Spine", &t);
    world().templates().create_object("Head", &spine).transform().set_local_position({1, 2, 3});
    engine::SceneObject& copy = world().instantiate(t, {0, 0, 0}, engine::kIdentity);

    DamageManager::CopyTransformsRecurse(live.root->transform(), copy);

    engine::SceneObject* top_head = copy.child(0);
    engine::SceneObject* inner_head = copy.find_child("Spine/Head");
    EXPECT_FLOAT_EQ(top_head->transform().local_position().x, 7.0f);
    EXPECT_LT(engine::distance(inner_head->transform().position(), live.head->transform().position()), 1e-4f);
    EXPECT_FLOAT_EQ(inner_head->transform().local_scale().x, 1.0f);
}

}  // namespace
}  // namespace game::testing
