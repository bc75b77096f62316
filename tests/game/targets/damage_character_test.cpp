/*
 * Checks how bodies lose health, show it and die, and what is staged after a death.
 * DamageCharacter takes hits through ApplyDamage or Damage, updates its bar and, when no health is
 * left, acts by tag: an Enemy is reported to the objective tracker, a Player fails the level. The
 * remaining tests cover the bar that mirrors an animal's health, the corpse and dead-animal
 * staging, and the limits of the HitEffect record. Components start in a frame, so their fields
 * are set before it runs.
 */
#include "engine/data/data.hpp"
#include "targets_fixture.hpp"

#include <memory>

namespace game::testing {
namespace {

using engine::Vec3;

/// A character with health, a bar (fill under a bar object) and a sound source.
struct Character {
    // These are plain pointers to objects of the world; they must not be used once the body has
    // been destroyed.
    engine::SceneObject* root = nullptr;
    DamageCharacter* health = nullptr;
    // Shown and hidden as a whole, while hits change only the amount of the fill below it.
    engine::SceneObject* bar = nullptr;
    engine::UiImage* fill = nullptr;
};

class CharacterHealth : public TargetsFixture {
protected:
    // Sets up one kill objective with three enemies, so a reported death moves KilledEnem from 0
    // to 1 and Enemies from 3 to 2.
    CharacterHealth() {
        hud = make_hud();
        tracker = &object("ObjectiveHandler").add<ObjectiveHandler>();
        Objective kill;
        kill.type = ObjectiveTypes::Kill;
        kill.AsociatedObjects.resize(3);
        Level level;
        level.All = {kill};
        tracker->AllObjectives = {level};
        tracker->Enemies = 3;
    }

    // Builds a body with its bar and sounds and runs one frame, so currentHealth already equals
    // the total when it returns.
    Character make_character(const std::string& name, const std::string& tag, float total = 100.0f) {
        Character c;
        c.root = &object(name);
        c.root->set_tag(tag);
        // Neither the position nor the turn is a default, so a dead body placed without copying
        // them would be noticed.
        c.root->transform().set_pose({4, 0, 20}, engine::euler(0, 90, 0));
        auto& source = c.root->add<engine::AudioSource>();
        c.bar = &object(name + "Bar");
        c.fill = &object("Fill", c.bar).add<engine::UiImage>();
        c.fill->fill_method = engine::FillMethod::horizontal;
        // Starts hidden, so a test can see that a hit brings the bar up.
        c.bar->set_active(false);
        c.health = &c.root->add<DamageCharacter>();
        // Must be set before the frame below, in which the component takes its total as its
        // current health.
        c.health->TotalHealth = total;
        c.health->HealthBar = c.fill;
        c.health->audioSource = source;
        c.health->hitsound = {"Grunt", hit_clip};
        c.health->deadSound = {"Scream", dead_clip};
        frames(1);
        return c;
    }

    Hud hud;
    ObjectiveHandler* tracker = nullptr;
    // Tests count sound starts by clip name, so these names must match the ones they ask for.
    std::shared_ptr<engine::SoundClip> hit_clip = engine::SoundClip::tone("Grunt", 300, 0.2, 8000);
    std::shared_ptr<engine::SoundClip> dead_clip = engine::SoundClip::tone("Scream", 500, 0.5, 8000);
};

TEST_F(CharacterHealth, StartsFullAndShowsEachHitOnItsBar) {
    Character c = make_character("Soldier", "Enemy", 80.0f);
    EXPECT_FLOAT_EQ(c.health->currentHealth, 80.0f);
    EXPECT_FLOAT_EQ(c.fill->fill_amount(), 1.0f);
    c.health->ApplyDamage(20.0f);
    EXPECT_TRUE(c.bar->active_self());
    EXPECT_FLOAT_EQ(c.health->currentHealth, 60.0f);
    // 60 of 80 left gives 0.75, so the fill is a share of the body's own total, not of 100.
    EXPECT_FLOAT_EQ(c.fill->fill_amount(), 0.75f);
    EXPECT_EQ(sounds().start_count("Grunt"), 0) << "only the player grunts on ApplyDamage";
}

TEST_F(CharacterHealth, TheRemainingHealthExactlyKillsAndOverkillKeepsTheBarEmpty) {
    for (float damage : {100.0f, 250.0f}) {
        SCOPED_TRACE(damage);
        Character c = make_character("Guard" + std::to_string(int(damage)), "Enemy");
        c.health->ApplyDamage(damage);
        EXPECT_TRUE(c.health->died());
        // Health is not held at zero: 100 - 250 leaves -150. Only the bar's fill stops at 0.
        EXPECT_FLOAT_EQ(c.health->currentHealth, 100.0f - damage);
        EXPECT_FLOAT_EQ(c.fill->fill_amount(), 0.0f);
        EXPECT_FALSE(c.bar->active_self()) << "hidden at death";
    }
}

TEST_F(CharacterHealth, TheBulletsDeliveryByNameReachesTheRootThroughAChildCollider) {
    Character c = make_character("Sniper", "Enemy");
    // The arm is two levels below the root. The operation climbs past Arm and Torso, which have no
    // handler, and the root is the one receiver counted.
    engine::SceneObject& arm = object("Arm", &object("Torso", c.root));
    EXPECT_EQ(engine::send_operation_upwards(arm, "ApplyDamage", engine::Value{25.0f}), 1);
    EXPECT_FLOAT_EQ(c.health->currentHealth, 75.0f);
}

TEST_F(CharacterHealth, ThePlayersDeathFailsTheLevelOnce) {
    Character player = make_character("Player", "Player");
    // Leaves 40 of 100, so the player grunts but lives; the second 60 takes the health to -20 and
    // kills.
    player.health->ApplyDamage(60.0f);
    EXPECT_EQ(sounds().start_count("Grunt"), 1);
    EXPECT_FALSE(player.health->PlayerDied);
    player.health->ApplyDamage(60.0f);
    EXPECT_TRUE(player.health->PlayerDied);
    EXPECT_TRUE(hud.failed_panel->active_self());
    EXPECT_EQ(sounds().start_count("Scream"), 1);
    // The player's death fails the level but is not counted as a kill.
    EXPECT_EQ(tracker->KilledEnem, 0);

    // Hidden by hand, so a second failure would show itself by bringing the panel back.
    hud.failed_panel->set_active(false);
    player.health->ApplyDamage(10.0f);
    EXPECT_FLOAT_EQ(player.health->currentHealth, -30.0f);
    EXPECT_EQ(sounds().start_count("Grunt"), 3) << "later hits still sound";
    EXPECT_EQ(sounds().start_count("Scream"), 1);
    EXPECT_FALSE(hud.failed_panel->active_self());
}

TEST_F(CharacterHealth, AnEnemysDeathIsReportedAndItsBodySwappedForTheDeadBody) {
    engine::SceneObject& corpse = world().templates().create_object("SoldierCorpse");
    Character c = make_character("Soldier", "Enemy");
    c.health->DeathObject = {&corpse};
    // A handle turns empty when its object is destroyed, which a plain pointer could not show.
    engine::Handle<engine::SceneObject> live(c.root);
    c.health->ApplyDamage(150.0f);
    EXPECT_EQ(tracker->KilledEnem, 1);
    EXPECT_EQ(tracker->Enemies, 2);
    EXPECT_EQ(sounds().start_count("Scream"), 1);
    // The dead body is in place before any frame has run; the live body is gone after the next
    // one.
    engine::SceneObject* copy = find_any("SoldierCorpse");
    ASSERT_NE(copy, nullptr);
    EXPECT_LT(engine::distance(copy->transform().position(), Vec3{4, 0, 20}), 1e-5f);
    EXPECT_LT(engine::angle_between(copy->transform().rotation(), engine::euler(0, 90, 0)), 0.01f);
    frames(1);
    EXPECT_FALSE(live);
    EXPECT_FALSE(hud.failed_panel->active_self());
}

TEST_F(CharacterHealth, AnEnemyLeftStandingWithoutADeadBodyIsReportedOnce) {
    Character c = make_character("Soldier", "Enemy");
    c.health->deadSound = {};
    c.health->ApplyDamage(100.0f);
    // The body stays in the scene and keeps taking hits with its health already at or below zero,
    // so death must be handled once and not on every hit.
    for (int i = 0; i < 4; ++i) {
        c.health->ApplyDamage(30.0f);
        frames(1);
    }
    EXPECT_TRUE(c.root->active_self());
    EXPECT_EQ(tracker->KilledEnem, 1);
    EXPECT_EQ(tracker->Enemies, 2);
    EXPECT_FALSE(c.bar->active_self()) << "each later hit still ends with the bar hidden";
}

TEST_F(CharacterHealth, TheSceneBoundDamageSoundsForEveryBodyAndMakesALionFlinch) {
    // The two bodies are built alike except for their names, so the different reaction to the same
    // hit follows from the name.
    Character lion = make_character("Lion_Male", "Untagged");
    auto& animator = lion.root->add<engine::Animator>();
    Character deer = make_character("Deer", "Untagged");
    deer.root->add<engine::Animator>();
    engine::log::Capture log;
    // Unlike ApplyDamage, this entry plays the hit sound for bodies that are not the player.
    lion.health->Damage(10.0f);
    deer.health->Damage(10.0f);
    EXPECT_EQ(log.count("DamageCalled"), 2);
    EXPECT_EQ(sounds().start_count("Grunt"), 2);
    EXPECT_TRUE(animator.is_trigger_set("Hit"));
    EXPECT_FALSE(deer.root->get<engine::Animator>()->is_trigger_set("Hit"));
    EXPECT_FLOAT_EQ(lion.health->currentHealth, 90.0f);
    EXPECT_TRUE(lion.bar->active_self());

    deer.health->hitsound = {};
    // The deer has 90 left, so 95 takes it to -5 and kills it. The grunt count stays at 2 because
    // its hit sound was removed, and no scream is played for an untagged body.
    deer.health->Damage(95.0f);
    EXPECT_EQ(sounds().start_count("Grunt"), 2);
    EXPECT_TRUE(deer.health->died());
    EXPECT_EQ(tracker->KilledEnem, 0) << "only enemies are counted";
    EXPECT_EQ(sounds().start_count("Scream"), 0);
}

TEST_F(CharacterHealth, ABarlessBodyWithoutHealthStillDies) {
    Character c = make_character("Dummy", "Enemy", 0.0f);
    // Taken away after start-up, so the hit itself has to manage without a bar.
    c.health->HealthBar = {};
    c.health->ApplyDamage(1.0f);
    EXPECT_TRUE(c.health->died());
    // A total of 0 cannot be divided by, so the result is full for health above zero and empty for
    // health below it.
    EXPECT_FLOAT_EQ(health_fraction(5.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(health_fraction(-5.0f, 0.0f), 0.0f);
}

using AnimalBar = TargetsFixture;

TEST_F(AnimalBar, MirrorsTheAnimalsHealthAndHidesAnEmptyBar) {
    engine::SceneObject& tiger = object("Tiger");
    auto& animal = tiger.add<wildlife::AnimalBehaviour>();
    animal.StartingHealth = 200.0f;
    animal.CurrentHealth = 200.0f;
    // No link to the animal is set; the mirror finds it on the same object when it starts.
    auto& mirror = tiger.add<Change_Health_Bar>();
    engine::SceneObject& bar = object("TigerBar");
    mirror.Healthbar = &object("Fill", &bar).add<engine::UiImage>();
    bar.set_active(false);
    frames(1);
    EXPECT_FLOAT_EQ(mirror.TotalHealth, 200.0f);
    EXPECT_FLOAT_EQ(mirror.currentHelth, 200.0f);

    struct Case {
        float health, fill;
        bool shown;
    };
    // With a total of 200, 150 fills 0.75, and 0.5 still shows a sliver of 0.0025. Zero and below
    // hide the bar, -40 with its fill held at 0. The last case, 300, is capped at 1 and also shows
    // that a hidden bar comes back.
    const Case cases[] = {{150.0f, 0.75f, true}, {0.5f, 0.0025f, true}, {0.0f, 0.0f, false},
                          {-40.0f, 0.0f, false}, {300.0f, 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        animal.CurrentHealth = c.health;
        // No frame runs between the cases, so this call alone has to bring the mirror up to date.
        mirror.ChangeHealthBar();
        EXPECT_FLOAT_EQ(mirror.currentHelth, c.health);
        EXPECT_FLOAT_EQ(mirror.Healthbar->fill_amount(), c.fill);
        EXPECT_EQ(bar.active_self(), c.shown);
    }
}

using DeathStaging = TargetsFixture;

TEST_F(DeathStaging, ACorpseMovesToTheAnchorAndTheGlassBreaks) {
    engine::SceneObject& anchor = object("DeadManParent");
    anchor.transform().set_pose({100, 5, -20}, engine::euler(0, 45, 0));
    // With the anchor scaled to 2, a local scale of 1 means the corpse takes on the anchor's size
    // instead of keeping its own.
    anchor.transform().set_local_scale({2, 2, 2});
    engine::SceneObject& glass = object("GlassBreak");
    auto& pane = glass.add<engine::MeshRenderer>();
    // The pane's renderer and the shards start switched off, so the break has to turn on both.
    pane.set_enabled(false);
    engine::SceneObject& shards = object("Shards", &glass);
    shards.set_active(false);

    engine::SceneObject& t = world().templates().create_object("DeadMan");
    t.add<DeathPositionController>();
    engine::SceneObject& corpse = world().instantiate(t, {3, 0, 7}, engine::euler(0, 10, 0));
    // Done before the first frame, in which the controller starts, so the reset to 1 can be seen.
    corpse.transform().set_local_scale({0.5f, 0.5f, 0.5f});
    frames(1);

    EXPECT_EQ(corpse.parent(), &anchor);
    EXPECT_EQ(corpse.transform().local_position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(corpse.transform().local_scale(), (Vec3{1, 1, 1}));
    EXPECT_LT(engine::angle_between(corpse.transform().rotation(), anchor.transform().rotation()), 0.01f);
    EXPECT_TRUE(pane.enabled());
    EXPECT_TRUE(shards.active_self());
    auto* controller = corpse.get<DeathPositionController>();
    // Nothing assigned these two fields; the controller found both objects by their names in the
    // scene.
    EXPECT_EQ(controller->Glass_break.get(), &glass);
    EXPECT_EQ(controller->Parent_obj.get(), &anchor);
}

TEST_F(DeathStaging, WithoutTheAnchorTheCorpseStaysWhereItFell) {
    engine::SceneObject& corpse = object("DeadMan");
    // Placed before the controller is added, so any move seen afterwards would be the controller's
    // doing.
    corpse.transform().set_position({3, 0, 7});
    engine::log::Capture log;
    corpse.add<DeathPositionController>();
    frames(1);
    EXPECT_EQ(corpse.parent(), nullptr);
    EXPECT_EQ(corpse.transform().position(), (Vec3{3, 0, 7}));
    // The log line names the object that could not be found.
    EXPECT_TRUE(log.contains("DeadManParent"));
}

TEST_F(DeathStaging, ADeadAnimalPlaysItsDyingClipAtItsSpeedAndGoesAfterFiveSeconds) {
    engine::SceneObject& deer = object("DeadDeer");
    auto& player = deer.add<engine::AnimationPlayer>();
    player.add_clip(engine::AnimationClip{.name = "deer_died", .length = 2.0});
    auto& stager = deer.add<DestroyObject>();
    // At this speed the two-second clip lasts 2 / 0.4 = 5 seconds, as long as the body stays.
    stager.animationSpeed = 0.4f;
    engine::Handle<engine::SceneObject> alive(deer);
    frames(1);
    EXPECT_EQ(stager.anim.get(), &player);
    EXPECT_FLOAT_EQ(player.state("deer_died")->speed(), 0.4f);
    // Stops just short of five seconds; the 0.2 added below goes past them, which leaves some room
    // for the length of a frame.
    game_seconds(4.9);
    EXPECT_TRUE(alive);
    game_seconds(0.2);
    EXPECT_FALSE(alive);
}

TEST(HitEffectRecord, DefaultsToFiveSecondsAndHoldsEditsAtZeroOrAbove) {
    // The record is looked up by name, so its types have to be registered first.
    register_targets_types();
    const engine::RecordInfo* info = engine::TypeRegistry::current().find_record("HitEffect");
    ASSERT_NE(info, nullptr);
    const engine::RecordFieldInfo* field = info->field("DestroyAfter");
    ASSERT_NE(field, nullptr);
    ThirdPersonCover::HitEffect effect;
    EXPECT_FLOAT_EQ(effect.DestroyAfter, 5.0f);
    std::string error;
    // A negative edit is accepted and held at the limit: -3 succeeds and stores 0.
    for (auto [edit, kept] : {std::pair{2.5f, 2.5f}, {-3.0f, 0.0f}, {0.0f, 0.0f}}) {
        ASSERT_TRUE(field->set(&effect, engine::Value{edit}, error)) << error;
        EXPECT_FLOAT_EQ(effect.DestroyAfter, kept);
        EXPECT_EQ(std::get<float>(field->get(&effect).data), kept);
    }
    // Text in a number field is refused, unlike a number below the range, which is corrected.
    EXPECT_FALSE(field->set(&effect, engine::Value{std::string("soon")}, error));
    EXPECT_NE(info->field("Effect"), nullptr);
}

}  // namespace
}  // namespace game::testing
