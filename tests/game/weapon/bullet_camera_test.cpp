// The aim ray, the camera presets, the chase camera and the small scene helpers around them.
#include "weapon_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game::testing {
namespace {

// Each test builds its scene through the fixture, steps whole frames with frames() or
// game_seconds(), and then reads the components' public fields. The aim ray and the follow preset
// both report through the static follow::followChk, so a test that checks it for several events or
// cases lowers it by hand in between. Preset tests take a linked preset and kit camera from
// kit_scene() and call the preset's shot events directly, without a flying bullet. The other tests
// put one component on a plain object and compare its pose, state or log with worked values.
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kRed{1, 0, 0, 1};

class BulletCameraTest : public WeaponFixture {
protected:
    // Plain pointers to components that belong to their scene objects, so an Aim is usable only
    // while those objects exist.
    struct Aim {
        camRAy* ray;
        engine::UiImage* mark;
        engine::Animator* mark_animation;
        engine::Text* distance;
        engine::Text* body;
    };
    /// An aim ray at the origin looking along +Z, with its mark and labels.
    Aim aim_ray() {
        Aim a{};
        engine::SceneObject& mark = object("AimMark");
        a.mark = &mark.add<engine::UiImage>();
        a.mark_animation = &mark.add<engine::Animator>();
        // Starts switched off, so that finding it enabled after a frame proves the ray switched it
        // on.
        a.mark_animation->set_enabled(false);
        a.distance = &object("Distance").add<engine::Text>();
        a.body = &object("BodyDetection").add<engine::Text>();
        a.ray = &object("AimRay").add<camRAy>();
        a.ray->simpleAim = a.mark;
        a.ray->showDistance = a.distance;
        a.ray->BodyDetectiontext = a.body;
        return a;
    }
};

TEST_F(BulletCameraTest, AimRayPaintsTheMarkAndRaisesTheFollowForTargetZones) {
    Aim aim = aim_ray();
    engine::SceneObject& target = zone("Deer", {0, 0, 50}, "Body");
    frames(1);
    EXPECT_EQ(aim.mark->color, kGreen);
    EXPECT_TRUE(aim.mark_animation->enabled());
    EXPECT_TRUE(follow::followChk);
    EXPECT_TRUE(aim.distance->enabled());

    // Plain ground turns the mark red but leaves the follow raised.
    target.transform().set_position({0, 0, -50});
    // With the deer moved behind the ray's origin, this wall at z 30 is the only collider left on
    // the line.
    engine::SceneObject& ground = wall("Ground", {0, 0, 30});
    frames(1);
    EXPECT_EQ(aim.mark->color, kRed);
    EXPECT_FALSE(aim.mark_animation->enabled());
    EXPECT_FALSE(aim.distance->enabled());
    EXPECT_FALSE(aim.body->enabled());
    EXPECT_TRUE(follow::followChk);

    // The sky changes nothing.
    ground.transform().set_position({0, 0, -80});
    // The ground step left the mark red. Painting it green by hand makes a repaint by the empty
    // ray visible; otherwise red would stay red and prove nothing.
    aim.mark->color = kGreen;
    frames(1);
    EXPECT_EQ(aim.mark->color, kGreen);
}

TEST_F(BulletCameraTest, AimRayMarksHeadsAndEnemiesButOnlyShowsTheDistanceForOtherZones) {
    // Each tag is paired with whether it paints the mark green and raises the follow. "Civilian"
    // and "Heart" do neither, yet still count as hit zones.
    const std::pair<const char*, bool> cases[] = {
        {"Head", true}, {"Enemy", true}, {"Body", true}, {"Civilian", false}, {"Heart", false}};
    Aim aim = aim_ray();
    engine::SceneObject& target = zone("Target", {0, 0, 50}, "Untagged");
    for (const auto& [tag, marks] : cases) {
        SCOPED_TRACE(tag);
        // All three outputs are put back to the state the ray must change. The follow flag is
        // static, so without this the true left by "Body" would carry over into the "Civilian"
        // case.
        follow::followChk = false;
        aim.mark->color = kRed;
        aim.distance->set_enabled(false);
        target.set_tag(tag);
        frames(1);
        EXPECT_EQ(aim.mark->color == kGreen, marks);
        EXPECT_EQ(follow::followChk, marks);
        EXPECT_TRUE(aim.distance->enabled()) << "any hit zone shows the distance";
    }
}

TEST_F(BulletCameraTest, AimRaySkipsLayersOutsideItsMask) {
    Aim aim = aim_ray();
    // Each pane stands at z 10 plus its layer number, here 12, 14, 36, 37 and 39, so all five lie
    // between the ray and the deer at z 80. One layer wrongly in the mask would stop the ray
    // before the zone and leave the mark without its green.
    for (int layer : {2, 4, 26, 27, 29}) {
        engine::SceneObject& glass =
            wall("Glass" + std::to_string(layer), {0, 0, 10.0f + float(layer)}, {4, 4, 0.1f});
        glass.set_layer(layer);
    }
    zone("Deer", {0, 0, 80}, "Body");
    frames(1);
    EXPECT_EQ(aim.mark->color, kGreen) << "the walk-through layers are not seen";
}

/// A kit camera whose every bullet gets `P` as its preset, and the scene's relay.
template <class P>
struct KitScene {
    bullettime::ActionCamera* camera;
    P* preset;
};

class PresetTest : public BulletCameraTest {
protected:
    // The preset is linked to the camera before the single frame runs, so both have been through a
    // frame when a test calls the preset's events by hand.
    template <class P>
    KitScene<P> kit_scene() {
        KitScene<P> k{};
        k.preset = &object("Preset").add<P>();
        k.camera = &object("KitCamera").add<bullettime::ActionCamera>();
        k.camera->Preset = k.preset;
        object("Relay").add<bulletDetector>();
        frames(1);
        return k;
    }
    /// A zone's receiver and the bullet object handed to a preset.
    bullettime::HitReceiver& receiver(engine::SceneObject& zone_object) {
        return *zone_object.get<bullettime::HitReceiver>();
    }
};

TEST_F(PresetTest, FollowPresetRaisesTheFollowWhenTheBulletFindsATarget) {
    auto kit = kit_scene<follow>();
    engine::SceneObject& bullet = object("Bullet");
    engine::SceneObject& deer = zone("Deer", {0, 0, 50}, "Body");
    kit.preset->Shoot(bullet);
    EXPECT_FALSE(follow::followChk);
    kit.preset->FirstDetected(bullet, receiver(deer), {0, 0, 49});
    EXPECT_TRUE(follow::followChk);
    EXPECT_TRUE(kit.camera->HasDetected) << "then the base behaviour";
    // Lowered before each further event, so that a raised flag can come only from the call that
    // follows. The strike below leaves it down and still marks the hit on the camera.
    follow::followChk = false;
    kit.preset->TargetDetected(bullet, receiver(deer), {0, 0, 49});
    EXPECT_TRUE(follow::followChk);
    follow::followChk = false;
    kit.preset->TargetHited(bullet, receiver(deer), {0, 0, 49});
    EXPECT_FALSE(follow::followChk);
    EXPECT_TRUE(kit.camera->HasHit);
}

TEST_F(PresetTest, BulletFollowerRidesBesideTheBulletInSlowMotion) {
    auto kit = kit_scene<BulletFollower>();
    kit.preset->ZoomMulti = 2.0f;
    engine::SceneObject& bullet = object("Bullet");
    bullet.transform().set_position({0, 1, 5});
    engine::SceneObject& deer = zone("Deer", {0, 0, 50}, "Body");

    // The shot alone only points the camera at the bullet. The ride beside it starts with the
    // first detection.
    kit.preset->Shoot(bullet);
    EXPECT_FALSE(kit.camera->InAction);
    EXPECT_EQ(kit.camera->LookAtObject.get(), &bullet);

    kit.preset->FirstDetected(bullet, receiver(deer), {0, 0, 49});
    EXPECT_TRUE(kit.camera->InAction);
    EXPECT_TRUE(kit.camera->FollowMode);
    EXPECT_TRUE(kit.camera->CollisionAvoidance);
    EXPECT_EQ(kit.camera->ActionDuration, 2.0f);
    EXPECT_EQ(kit.camera->LengthMultiplier, 0.2f);
    EXPECT_EQ(kit.camera->CameraOffset, engine::Vec3(1, 0, 0));
    EXPECT_TRUE(kit.camera->SlowMotion.Active);
    EXPECT_EQ(kit.camera->SlowMotion.TimeScale, 0.015f);
    EXPECT_EQ(kit.camera->SlowMotion.Duration, 10.0f);
    EXPECT_TRUE(kit.camera->SlowMotion.SetByPreset);
    EXPECT_TRUE(kit.camera->HasDetected) << "the base behaviour ran";
    frames(1);
    EXPECT_NEAR(scale(), 0.015, 1e-7) << "applied at the kit camera's next late frame";
}

TEST_F(PresetTest, BulletFollowerWatchesTheStrikeAtHalfSpeedForOnePointSixSeconds) {
    auto kit = kit_scene<BulletFollower>();
    engine::SceneObject& bullet = object("Bullet");
    engine::SceneObject& deer = zone("Deer", {0, 0, 50}, "Body");
    // No frame is stepped between this call and the scale check, because the strike changes the
    // speed inside the call, unlike the detection in the test above.
    kit.preset->TargetHited(bullet, receiver(deer), {0, 0, 49});
    EXPECT_NEAR(scale(), 0.5, 1e-7) << "applied at once";
    EXPECT_EQ(kit.camera->SlowMotion.Duration, 1.6f);
    EXPECT_TRUE(kit.camera->HasHit);
    EXPECT_EQ(kit.camera->HitPosition, engine::Vec3(0, 0, 49));
    // With no object to look at, the camera holds the struck point instead of tracking something
    // that moves.
    EXPECT_FALSE(kit.camera->LookAtObject);
    EXPECT_EQ(kit.camera->LookAtPosition, engine::Vec3(0, 0, 49));

    // Measured in real time, since the strike itself halves game time: 1.6 real seconds are only
    // 0.8 game seconds at scale 0.5.
    const double start = world().time().real_time();
    // At 60 frames a second, 1.6 seconds take about 96 frames, so the limit of 200 only ends a
    // wait that would never finish.
    ASSERT_TRUE(frames_until([&] { return !kit.camera->SlowMotion.Active; }, 200));
    EXPECT_NEAR(world().time().real_time() - start, 1.6, 0.05);
}

TEST_F(PresetTest, BulletFollowerStaysPutForADetectionAfterTheStrike) {
    auto kit = kit_scene<BulletFollower>();
    engine::SceneObject& bullet = object("Bullet");
    engine::SceneObject& deer = zone("Deer", {0, 0, 50}, "Body");
    kit.preset->TargetHited(bullet, receiver(deer), {0, 0, 49});
    // Ends the action and puts the look target and length back to neutral values but leaves HasHit
    // set, so any change made by the next detection would show.
    kit.camera->stop_action();
    kit.camera->LookAtObject = nullptr;
    kit.camera->LengthMultiplier = 1.0f;
    kit.preset->TargetDetected(bullet, receiver(deer), {0, 0, 49});
    EXPECT_FALSE(kit.camera->InAction) << "no new ride";
    EXPECT_EQ(kit.camera->LengthMultiplier, 1.0f);

    // The same call with only HasHit lowered does start a ride, which shows that this flag is what
    // held the earlier one back.
    kit.camera->HasHit = false;
    kit.preset->TargetDetected(bullet, receiver(deer), {0, 0, 49});
    EXPECT_TRUE(kit.camera->InAction);
    EXPECT_EQ(kit.camera->LookAtObject.get(), &deer) << "a detection looks at the target";
}

TEST_F(BulletCameraTest, ChaseSettlesBehindAndAboveTheBulletLookingAtItsTop) {
    engine::SceneObject& bullet = object("Bullet");
    engine::SceneObject& behind = object("Behind", &bullet);
    // The two markers are offset from the bullet's centre in different directions, so following or
    // looking at the wrong one would miss the tolerances below.
    behind.transform().set_local_position({0, 0, -0.5f});
    engine::SceneObject& top = object("TOPMesh", &bullet);
    top.transform().set_local_position({0, 0.05f, 0});
    engine::SceneObject& cam = object("ChaseCam");
    cam.transform().set_position({5, 0, -3});
    auto& chase = cam.add<SmoothFollow>();
    // 600 frames are ten seconds, in which the bullet covers 300 units. The smoothing needs that
    // time to close the gap from the camera's starting place and to keep a steady distance from a
    // moving target.
    for (int i = 0; i < 600; ++i) {
        bullet.transform().translate({0, 0, 0.5f});
        frames(1);
    }
    EXPECT_EQ(chase.target.get(), &behind) << "markers are found by name";
    EXPECT_EQ(chase.bullet_Top.get(), &top);
    // Measured from the marker and not from the bullet's centre, which lies 0.5 further ahead.
    const engine::Vec3 offset = cam.transform().position() - behind.transform().position();
    EXPECT_NEAR(offset.z, -10.0f, 0.05f);
    EXPECT_NEAR(offset.y, 5.0f, 0.05f);
    EXPECT_NEAR(offset.x, 0.0f, 0.05f);
    const engine::Vec3 to_top =
        engine::normalized(top.transform().position() - cam.transform().position());
    // A dot product above 0.9999 between unit vectors allows less than one degree of error, as
    // arccos 0.9999 is about 0.8 degrees.
    EXPECT_GT(engine::dot(cam.transform().forward(), to_top), 0.9999f);

    // The next bullet brings new markers; the chase finds them once the old ones are gone.
    world().destroy(bullet);
    // The frame lets the old markers go before new ones with the same name are made, so the search
    // by name has a single "Behind" to find.
    frames(1);
    engine::SceneObject& next = object("Bullet2");
    engine::SceneObject& next_behind = object("Behind", &next);
    frames(1);
    EXPECT_EQ(chase.target.get(), &next_behind);
}

TEST_F(BulletCameraTest, FollowRotateKeepsItsOffsetOrSaysTheTargetIsMissing) {
    engine::SceneObject& target = object("Target");
    target.transform().set_position({10, 0, 0});
    target.transform().set_rotation(engine::euler(0, 90, 0));
    engine::SceneObject& rider = object("Rider");
    auto& follower = rider.add<CameraFollowRotate>();
    follower.target = &target;
    // Two up and four back in the target's own frame, which puts the rider at x = 10 - 4 = 6 and y
    // = 2.
    follower.offsetPosition = {0, 2, -4};
    frames(1);
    // In the target's frame: 4 behind a target facing +X is 4 toward -X.
    EXPECT_NEAR(rider.transform().position().x, 6.0f, 1e-4);
    EXPECT_NEAR(rider.transform().position().y, 2.0f, 1e-4);
    EXPECT_GT(engine::dot(
                  rider.transform().forward(),
                  engine::normalized(target.transform().position() - rider.transform().position())),
              0.9999f);

    // In world space the same offset ignores the target's turn, so z becomes 0 - 4 = -4. With
    // lookAt off the rider takes over the target's rotation instead of facing it.
    follower.offsetPositionSpace = CameraFollowRotate::OffsetSpace::world;
    follower.lookAt = false;
    frames(1);
    EXPECT_NEAR(rider.transform().position().z, -4.0f, 1e-4);
    EXPECT_LT(engine::angle_between(rider.transform().rotation(), target.transform().rotation()),
              0.01f);

    engine::log::Capture log;
    follower.target = nullptr;
    // Two frames must give exactly two entries, so a message logged only once would fail here.
    frames(2);
    EXPECT_EQ(log.count("Missing target ref !"), 2) << "every frame";
}

TEST_F(BulletCameraTest, BulletModelSpinsAThousandDegreesPerGameSecond) {
    engine::SceneObject& model = object("Model");
    model.add<bulletRotate>();
    // Slow motion tells game time from real time: a spin driven by real time would turn 100
    // degrees in the same six frames.
    world().time().set_time_scale(0.01);
    frames(6);  // 0.1 real s, 0.001 game s: one degree
    const engine::Vec3 up = model.transform().up();
    // A roll by angle a about the forward axis takes up to (-sin a, cos a), so this atan2 gives
    // back the signed roll in degrees.
    EXPECT_NEAR(std::atan2(-up.x, up.y) * engine::kRadToDeg, 1.0f, 0.01f);
    EXPECT_NEAR(engine::dot(model.transform().forward(), engine::axis::forward), 1.0f, 1e-5)
        << "about its own forward axis";
}

TEST_F(BulletCameraTest, FireOnPlacesACopyWithoutRotationAndCamOffSwitchesItselfOff) {
    // Made among the templates and not in the scene, so the search by name below can only find the
    // fired copy.
    engine::SceneObject& shell = world().templates().create_object("Spark");
    engine::SceneObject& gun = object("Muzzle");
    gun.transform().set_position({1, 2, 3});
    // Tilted on all three axes, so a copy that took over the muzzle's rotation would fail the
    // identity check.
    gun.transform().set_rotation(engine::euler(10, 20, 30));
    auto& fire = gun.add<fireOn>();
    fire.bullet.object = &shell;
    fire.fire();
    engine::SceneObject* copy = world().scene().find("Spark");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), engine::Vec3(1, 2, 3));
    EXPECT_LT(engine::angle_between(copy->transform().rotation(), engine::kIdentity), 1e-3f);

    engine::SceneObject& flash = object("Flash");
    flash.add<camoff>();
    // The two waits bracket the switch-off between 2.4 and 2.55 game seconds.
    game_seconds(2.4);
    EXPECT_TRUE(flash.active_self());
    game_seconds(0.15);
    EXPECT_FALSE(flash.active_self());
}

TEST_F(BulletCameraTest, ZoomGaugeFillsHalfTheArcAtOneHundred) {
    engine::SceneObject& gauge = object("Gauge");
    auto& bar = object("Arc", &gauge).add<engine::UiImage>();
    bar.fill_method = engine::FillMethod::radial;
    auto& knob = object("Knob", &gauge).add<engine::UiTransform>();
    auto& curve = gauge.add<CurveSlider>();
    curve._Bar = &bar;
    curve.button = &knob;
    // The fill is the value divided by 200: 50 gives 0.25 and 100 gives 0.5.
    const std::pair<float, float> cases[] = {{0, 0}, {50, 0.25f}, {100, 0.5f}};
    for (const auto& [value, fill] : cases) {
        curve._ScopeValue = value;
        frames(1);
        EXPECT_NEAR(bar.fill_amount(), fill, 1e-6) << value;
        const float roll = knob.transform().local_euler_angles().z;
        // Both angles are brought into the range from 0 to 360 first, so that -90 and 270 compare
        // as equal. For the value 50 the expected roll is 360 - 0.25 * 360 = 270, and for 0 it
        // wraps from 360 to 0.
        EXPECT_NEAR(std::fmod(roll + 360.0f, 360.0f), std::fmod(360.0f - fill * 360.0f, 360.0f),
                    1e-2)
            << value;
    }
}

}  // namespace
}  // namespace game::testing
