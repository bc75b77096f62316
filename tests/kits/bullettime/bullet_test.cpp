/*
 * Flies bullets through small scenes and checks what they strike, in which order, and how their
 * flight ends. The helper fire() makes a bullet from the shared template, zone() and box() put
 * receivers and scenery in its way, and frames() moves time on. Strikes, damage and the end of the
 * shot are written to one journal, so a single comparison covers both content and order. Boxes
 * default to one metre, so a thing at z = 20 is struck at its near face, z = 19.5.
 */
#include "bullettime_fixture.hpp"

#include <gmock/gmock.h>

#include <functional>

namespace bullettime::testing {
namespace {

using ::testing::ElementsAre;

using BulletFlight = BulletTimeTest;

TEST_F(BulletFlight, StaysStillInItsTemplateStateAndFliesOnceEnabled) {
    Bullet& bullet = fire({0, 0, 0}, engine::axis::forward, 100, /*enable=*/false);
    frames(30);
    EXPECT_FALSE(bullet.flying());
    EXPECT_FLOAT_EQ(bullet.transform().position().z, 0.0f);

    bullet.set_enabled(true);
    frames(30);  // half a second at 100 m/s, in physics steps of 0.02 s
    EXPECT_TRUE(bullet.flying());
    // The tolerance is one physics step of flight, 100 * 0.02 = 2 m, because frames and physics
    // steps do not line up exactly.
    EXPECT_NEAR(bullet.transform().position().z, 50.0f, 2.0f + 1e-3f);
    EXPECT_NEAR(bullet.flight_time(), 0.5f, 0.02f + 1e-4f);
}

TEST_F(BulletFlight, PassesThroughTwoReceiversInOrderThenDamagesUpTheChain) {
    // A deer: the struck zones are children of its body, which is a child of the root.
    SceneObject& deer = world.create_object("Deer");
    deer.transform().set_position({0, 0, 10});
    sink(deer);
    SceneObject& body = world.create_object("Body", &deer);
    sink(body);
    SceneObject& blood = world.templates().create_object("Blood");
    // Neck gets no sink, unlike Head, so the journal has no damage entry for it although the
    // damage still climbs to Body and Deer.
    RecordingReceiver& head = zone("Head", {0, 0, 10}, {1, 1, 1}, &body);
    RecordingReceiver& neck = zone("Neck", {0, 0, 13}, {1, 1, 1}, &body);
    sink(head.object());
    head.ParticleHit = engine::TemplateRef{&blood};
    neck.ParticleHit = engine::TemplateRef{&blood};
    box("Ground", {0, 0, 20});

    Bullet& bullet = fire({0, 0, 0}, engine::axis::forward, 100);
    // Set after fire() but before any frame has run, so the whole flight uses this damage.
    bullet.Damage = 25;
    frames(60);

    EXPECT_THAT(journal, ElementsAre("Head.OnHit", "Head.ApplyDamage 25", "Body.ApplyDamage 25",
                                     "Deer.ApplyDamage 25", "Neck.OnHit", "Body.ApplyDamage 25",
                                     "Deer.ApplyDamage 25", "end of shot at z=19.5"));
    // The particles were placed and the bullet moved to the hit point before the receiver ran.
    for (RecordingReceiver* r : {&head, &neck}) {
        EXPECT_EQ(r->particles_at_hit, 1) << r->object().name();
        // Both positions were noted while the receiver ran, so this compares the bullet's place at
        // that moment and not its later one.
        EXPECT_NEAR(engine::distance(r->bullet_at, r->hit_at), 0.0f, 1e-4f) << r->object().name();
    }
    EXPECT_NEAR(head.hit_at.z, 9.5f, 1e-3f);
    EXPECT_NEAR(neck.hit_at.z, 12.5f, 1e-3f);
    EXPECT_EQ(count_named("Bullet"), 0);
    EXPECT_EQ(end_of_shot, 1);
}

TEST_F(BulletFlight, EndsItsShotWithItsOwnWorldsActionOnly) {
    engine::World other;
    int others = 0;
    // A second world with its own shot service: if the action were shared between worlds, this
    // counter would move as well.
    other.add_subsystem<ShotService>().set_end_of_shot([&](Bullet&) { ++others; });
    box("Ground", {0, 0, 20});
    fire({0, 0, 0}, engine::axis::forward, 100);
    frames(30);
    EXPECT_EQ(end_of_shot, 1);
    EXPECT_EQ(others, 0);
}

TEST_F(BulletFlight, NeverPassesThroughAThinBoard) {
    // One physics step of 0.02 s covers 6 to 60 m: far more than the board is thick.
    for (float speed : {300.0f, 900.0f, 3000.0f}) {
        SCOPED_TRACE(speed);
        SceneObject& board = box("Board", {0, 0, 50}, {4, 4, 0.05f});
        Bullet& bullet = fire({0, 0, 0}, engine::axis::forward, speed);
        // The handle turns false once the bullet is destroyed, so it can be tested where the plain
        // reference no longer may be used.
        engine::Handle<Bullet> alive(bullet);
        frames(30);
        EXPECT_FALSE(alive) << "the strike ends the flight";
        ASSERT_FALSE(journal.empty());
        // The board's near face is at 50 - 0.05 / 2 = 49.975, and the shot has to end there at
        // each speed.
        EXPECT_EQ(journal.back(), "end of shot at z=49.975");
        // The board goes, with a frame for its removal, before the next pass builds its own in the
        // same place.
        world.destroy(board);
        frames(1);
        journal.clear();
    }
    EXPECT_EQ(end_of_shot, 3);
}

TEST_F(BulletFlight, AThinReceiverIsStruckOnceAtFullSpeed) {
    RecordingReceiver& plate = zone("Plate", {0, 0, 50}, {4, 4, 0.05f});
    box("Ground", {0, 0, 80});
    fire({0, 0, 0}, engine::axis::forward, 900);
    frames(30);
    // At 18 m per step the plate lies well inside one step. One entry shows that it is neither
    // skipped nor struck again by the following step, and the flight goes on to the ground.
    EXPECT_THAT(journal, ElementsAre("Plate.OnHit", "end of shot at z=79.5"));
    EXPECT_NEAR(plate.hit_at.z, 49.975f, 1e-3f);
}

TEST_F(BulletFlight, ASlowBulletStrikesAZoneItsStepEndsJustShortOf) {
    // 4 m/s: 0.08 m per physics step of 0.02 s; the tenth step ends at z 0.8.
    for (float gap : {0.001f, 0.005f, 0.009f, 0.02f}) {
        SCOPED_TRACE(gap);
        // The zone's near face is half a metre before its centre, at 0.8 + gap. The tenth step
        // stops short of it by the gap, and the eleventh reaches 0.88, past even the widest gap of
        // 0.02.
        RecordingReceiver& zone_ahead = zone("Head", {0, 0, 0.8f + gap + 0.5f});
        fire({0, 0, 0}, engine::axis::forward, 4);
        frames(20);
        EXPECT_THAT(journal, ::testing::Contains("Head.OnHit"));
        EXPECT_NEAR(zone_ahead.hit_at.z, 0.8f + gap, 1e-4f);
        // Nothing ends this flight, so the bullet is still in the scene. Destroying it writes an
        // end of shot, which is why the journal is cleared only after the frame that follows.
        world.scene().for_each_object([&](SceneObject& o) { world.destroy(o); });
        frames(1);
        journal.clear();
    }
}

TEST_F(BulletFlight, MeetsWhatLiesInOneStepNearestFirst) {
    // Made farthest first, so the physics query's own order is no help.
    box("Rock", {0, 0, 14});
    zone("C", {0, 0, 12});
    zone("B", {0, 0, 10});
    zone("A", {0, 0, 8});
    // All four objects lie within the first 30 m, so their order has to come from sorting by
    // distance and not from the steps.
    fire({0, 0, 0}, engine::axis::forward, 1500);  // 30 m per physics step
    frames(3);
    EXPECT_THAT(journal, ElementsAre("A.OnHit", "B.OnHit", "C.OnHit", "end of shot at z=13.5"));
}

TEST_F(BulletFlight, TriggerVolumesAreNotStrikesButSceneryEndsTheFlight) {
    SceneObject& volume = box("FleeVolume", {0, 0, 5}, {4, 4, 4});
    // The volume is in the bullet's path but leaves no entry in the journal, while the solid rock
    // behind it ends the flight.
    volume.get<engine::BoxCollider>()->set_is_trigger(true);
    box("Rock", {0, 0, 15});
    // Lies within reach of the flight, 200 m/s for half a second, so its absence shows that the
    // rock stopped the bullet.
    zone("Head", {0, 0, 25});
    fire({0, 0, 0}, engine::axis::forward, 200);
    frames(30);
    EXPECT_THAT(journal, ElementsAre("end of shot at z=14.5"));
}

TEST_F(BulletFlight, StopsAfterItsLastAllowedReceiver) {
    zone("A", {0, 0, 10});
    zone("B", {0, 0, 12});
    zone("C", {0, 0, 14});
    Bullet& bullet = fire({0, 0, 0}, engine::axis::forward, 200);
    // The second strike uses up the allowance, so the shot ends at B's near face, 12 - 0.5 = 11.5,
    // and C is left alone.
    bullet.MaxReceivers = 2;
    frames(30);
    EXPECT_THAT(journal, ElementsAre("A.OnHit", "B.OnHit", "end of shot at z=11.5"));
}

TEST_F(BulletFlight, AReceiverOnASolidSurfaceCanEndTheFlight) {
    RecordingReceiver& wall = zone("Wall", {0, 0, 10}, {4, 4, 1});
    wall.StopsBullet = true;
    zone("Behind", {0, 0, 14});
    SceneObject& root = world.create_object("Root");
    sink(root);
    wall.object().set_parent(&root);
    fire({0, 0, 0}, engine::axis::forward, 200);
    frames(30);
    // Stopping does not skip the damage: it climbs to the wall's parent first, and only then does
    // the shot end. The zone behind the wall has no entry.
    EXPECT_THAT(journal, ElementsAre("Wall.OnHit", "Root.ApplyDamage 10", "end of shot at z=9.5"));
}

TEST_F(BulletFlight, LifeTimeEndRunsTheEndOfShotOnce) {
    Bullet& bullet = fire({0, 0, 0}, engine::axis::forward, 100);
    bullet.LifeTime = 0.5f;
    engine::Handle<Bullet> alive(bullet);
    // 25 frames are about 0.42 s, inside the 0.5 s life time; the next 10 bring the flight to
    // about 0.58 s and past it.
    frames(25);
    EXPECT_TRUE(alive);
    EXPECT_EQ(end_of_shot, 0);
    frames(10);
    EXPECT_FALSE(alive);
    EXPECT_EQ(end_of_shot, 1);
    // Another second shows that the action does not run again for a bullet that is gone.
    frames(60);
    EXPECT_EQ(end_of_shot, 1);
}

TEST_F(BulletFlight, EndOfShotRunsBeforeTheFlightsEndTakesTheBulletsChildren) {
    // A camera riding the bullet, which the action takes off it, as the game's weapon does.
    struct Case {
        const char* ending;
        // Puts in place whatever ends this flight, or changes the bullet so that it ends by
        // itself.
        std::function<void(Bullet&)> place;
    };
    const Case cases[] = {
        {"scenery", [&](Bullet&) { box("Rock", {0, 0, 3}); }},
        {"stopping receiver", [&](Bullet&) { zone("Post", {0, 0, 3}).StopsBullet = true; }},
        {"last receiver",
         [&](Bullet& b) {
             zone("Head", {0, 0, 3});
             b.MaxReceivers = 1;
         }},
        {"life time", [&](Bullet& b) { b.LifeTime = 0.1f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        // Kept disabled until the rider and the obstacle are in place, as the obstacles stand just
        // 3 m ahead.
        Bullet& bullet = fire({0, 0, 0}, engine::axis::forward, 100, /*enable=*/false);
        SceneObject& rider = world.create_object("Rider", &bullet.object());
        engine::Handle<SceneObject> alive(rider);
        bool rode_at_the_end = false;
        // Replaces the action for this pass and refers to locals of the pass, so the bullet has to
        // be gone before the pass ends.
        shots.set_end_of_shot([&](Bullet& b) {
            ++end_of_shot;
            // Notes whether the rider was still the bullet's child when the action ran. If the
            // object were taken apart first, the handle would be empty or the parent another.
            rode_at_the_end = alive && alive->parent() == &b.object();
            if (alive) alive->set_parent(nullptr, true);
        });
        c.place(bullet);
        bullet.set_enabled(true);
        frames(30);
        EXPECT_EQ(count_named("Bullet"), 0);
        EXPECT_TRUE(rode_at_the_end);
        EXPECT_TRUE(alive) << "the rider went with the bullet";
        // Leaves the rider to the next step, which goes through its handle because the rider may
        // already be gone if a check above failed.
        world.scene().for_each_object([&](SceneObject& o) {
            if (o.name() != "Rider") world.destroy(o);
        });
        if (alive) world.destroy(*alive);
        frames(1);
    }
    EXPECT_EQ(end_of_shot, 4);
}

TEST_F(BulletFlight, EveryWayOfDestroyingTheBulletRunsTheEndOfShotOnce) {
    // Its object destroyed by someone else before it ever flew.
    Bullet& idle = fire({0, 0, 0}, engine::axis::forward, 100, /*enable=*/false);
    world.destroy(idle.object());
    frames(1);
    // A bullet that was never enabled still counts as a shot, so whoever waits for the end of it
    // is not left waiting.
    EXPECT_EQ(end_of_shot, 1);
    // Its component destroyed in flight, then its object.
    Bullet& flying = fire({0, 0, 0}, engine::axis::forward, 100);
    frames(2);
    // Taken while the component is alive: the object outlives it and could not be reached through
    // the bullet afterwards.
    SceneObject& shell = flying.object();
    world.destroy(flying);
    frames(1);
    EXPECT_EQ(end_of_shot, 2);
    world.destroy(shell);
    frames(1);
    // The count stays at 2, since the end of shot belongs to the bullet component and that has
    // already gone.
    EXPECT_EQ(end_of_shot, 2);
}

TEST_F(BulletFlight, ReadableByReceivers) {
    zone("Head", {0, 0, 30});
    Bullet& bullet = fire({1, 2, 3}, engine::normalized(Vec3{0, 0, 1}), 300);
    bullet.HitForce = 700;
    frames(2);
    // pointShoot still holds the firing position after two frames of flight, so a receiver can
    // work out how far the shot travelled.
    EXPECT_FLOAT_EQ(bullet.pointShoot.x, 1.0f);
    EXPECT_FLOAT_EQ(bullet.pointShoot.y, 2.0f);
    EXPECT_FLOAT_EQ(bullet.pointShoot.z, 3.0f);
    EXPECT_NEAR(bullet.forward().z, 1.0f, 1e-6f);
    EXPECT_EQ(bullet.HitForce, 700);
}

TEST_F(BulletFlight, FieldsSurviveTheTemplateCopy) {
    // Changes the template itself. A bullet fired afterwards has to carry these values, while its
    // enabled state follows the argument of fire().
    Bullet& proto = *bullet_template.get<Bullet>();
    proto.Damage = 34;
    proto.HitForce = 250;
    proto.LifeTime = 1.25f;
    Bullet& bullet = fire({0, 0, 0}, engine::axis::forward, 100, false);
    EXPECT_EQ(bullet.Damage, 34);
    EXPECT_EQ(bullet.HitForce, 250);
    EXPECT_FLOAT_EQ(bullet.LifeTime, 1.25f);
    EXPECT_FALSE(bullet.enabled());
}

}  // namespace
}  // namespace bullettime::testing
