// The shot: spawning and aiming bullets, the unfollowed flight, and a followed shot through its
// whole sequence on real physics: close-up, camera hand-off, chase, slow motion and the return.
#include "weapon_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game::testing {
namespace {

/// What a followed shot looked like, sampled at every hook of the frame: each time scale seen
/// (when it differs from the last) and the real time each step of the sequence was first seen.
struct ShotJournal {
    std::vector<double> scales;
    double fired = -1;     // the close-up began (the view camera went off)
    double parented = -1;  // the bullet camera hung below the bullet
    double flying = -1;    // the projectile was enabled
    double part0 = -1;     // the animator of the bullet's child 0 ran
    double part1 = -1;
    double chase = -1;     // the chase camera and blur were on, the bullet's parts off
    double restored = -1;  // the close-up rifle went away again
    double gone = -1;      // the bullet was destroyed
    double flying_game = -1;  // game time the projectile was enabled
    double chase_game = -1;   // game time the chase began

    void see(engine::World& world) {
        const double s = world.time().time_scale();
        if (scales.empty() || scales.back() != s) scales.push_back(s);
        Gun* gun = Gun::instance.get();
        if (!gun) return;
        const double now = world.time().real_time();
        auto first = [now](double& at, bool happened) {
            if (happened && at < 0) at = now;
        };
        first(fired, gun->NormalCamera && !gun->NormalCamera->enabled());
        first(restored, fired >= 0 && gun->firstGun && !gun->firstGun->active_self());
        engine::SceneObject* shot = gun->bullet.get();
        first(gone, flying >= 0 && !shot);
        if (!shot || !gun->followCam) return;
        first(parented, gun->followCam->object().parent() == shot);
        auto* projectile = shot->get<bullettime::Bullet>();
        if (projectile && projectile->flying() && flying < 0) flying_game = world.time().time();
        first(flying, projectile && projectile->flying());
        first(part0, animating(shot->child(0)));
        first(part1, animating(shot->child(1)));
        auto* chase_camera = gun->followCam->object().get<SmoothFollow>();
        const bool chasing = chase_camera && chase_camera->enabled() && !shot->child(0)->active_self();
        if (chasing && chase < 0) chase_game = world.time().time();
        first(chase, chasing);
    }

    static bool animating(const engine::SceneObject* part) {
        const auto* animator = part ? part->get<engine::Animator>() : nullptr;
        return animator && animator->enabled();
    }
};

ShotJournal* journal = nullptr;

/// Samples the journal; placed after each detector on the bullet so that a scale a detector
/// sets is seen even when the next one overrides it in the same physics step.
class ScaleProbe : public engine::Component {
public:
    static void declare(engine::Declaration<ScaleProbe>&) {}
    void on_physics_step() override { note(); }
    void on_frame() override { note(); }
    void on_late_frame() override { note(); }

private:
    void note() {
        if (journal) journal->see(world());
    }
};

/// True when `wanted` appears in `seen` in order (other values may come between).
bool in_order(const std::vector<double>& seen, const std::vector<double>& wanted) {
    std::size_t next = 0;
    for (double s : seen)
        if (next < wanted.size() && std::abs(s - wanted[next]) < 1e-6) ++next;
    return next == wanted.size();
}

std::string listed(const std::vector<double>& v) {
    std::string out;
    for (double s : v) out += std::to_string(s) + " ";
    return out;
}

class ShotTest : public WeaponFixture {
protected:
    ShotTest() {
        engine::register_type<ScaleProbe>("ScaleProbe");
        journal = &record;
    }
    ~ShotTest() override { journal = nullptr; }

    struct CloseUp {
        engine::SceneObject* end_point;
        engine::SceneObject* start_pose;
        engine::SceneObject* first_gun;
        std::vector<engine::SceneObject*> hidden;
        engine::ParticleSystem* glow;
        engine::Camera* overlay;
    };

    /// A rig whose rifle fires `bullet` with a full close-up set, a relay and a kit camera.
    Rig shooting_rig(engine::SceneObject& bullet, bool with_kit_camera = true) {
        Rig rig = make_rig({.before_start = [&](Rig& r) { equip(r, bullet); }});
        relay = &object("bulletDetector").add<bulletDetector>();
        relay->time = rig.time_manager;
        if (with_kit_camera) {
            auto& preset = object("Preset").add<BulletFollower>();
            kit = &object("KitCamera").add<bullettime::ActionCamera>();
            kit->Preset = &preset;
        }
        frames(1);
        game_seconds(0.3);  // past the first fire-rate window
        return rig;
    }

    void equip(Rig& r, engine::SceneObject& bullet) {
        Gun& gun = *r.gun;
        gun.Bullets.object = &bullet;
        close_up.end_point = &object("FollowEnd");
        close_up.end_point->transform().set_position({1.5f, 1.8f, 1.0f});
        close_up.start_pose = &object("FollowStart");
        close_up.start_pose->transform().set_rotation(engine::euler(0, -120, 0));
        close_up.first_gun = &object("FirstGun");
        close_up.first_gun->set_active(false);
        for (const char* part : {"Barrel", "Scope"}) {
            close_up.hidden.push_back(&object(part, &gun.object()));
            gun.gunHideParts.emplace_back(close_up.hidden.back());
        }
        engine::SceneObject& flash = object("MuzzleFlash");
        close_up.glow = &flash.add<engine::ParticleSystem>();
        close_up.glow->play_on_enable = false;
        close_up.overlay = &object("AnimalCamera").add<engine::Camera>();
        gun.followCamEndPosition = close_up.end_point;
        gun.followInitialPosition = close_up.start_pose;
        gun.firstGun = close_up.first_gun;
        gun.fireGlow = close_up.glow;
    }

    void aim_at_target(Rig& rig) { rig.aim_mark->color = {0, 1, 0, 1}; }

    ShotJournal record;
    CloseUp close_up{};
    bulletDetector* relay = nullptr;
    bullettime::ActionCamera* kit = nullptr;
};

TEST_F(ShotTest, UnfollowedShotSpawnsAtTheViewAndFliesAHundredthOfASecondLater) {
    Rig rig = shooting_rig(bullet_template());
    rig.aim_mark->color = {1, 0, 0, 1};
    rig.gun->Offset = {3, -2};
    rig.gun->Shoot();
    ASSERT_TRUE(rig.gun->bullet);
    engine::SceneObject& shot = *rig.gun->bullet;
    EXPECT_FALSE(follow::followChk);
    EXPECT_LT(engine::distance(shot.transform().position(), rig.view->transform().position()),
              1e-4);
    // Without spread the bullet flies exactly along the view plus the offset, in thousandths.
    const engine::Vec3 aim =
        engine::normalized(rig.view->transform().forward() + engine::Vec3{3, -2, 0} * 0.001f);
    EXPECT_GT(engine::dot(shot.transform().forward(), aim), 0.9999999f);
    auto* projectile = shot.get<bullettime::Bullet>();
    EXPECT_FALSE(projectile->enabled());
    EXPECT_TRUE(rig.view->enabled()) << "no close-up";
    EXPECT_FALSE(close_up.first_gun->active_self());
    game_seconds(0.011);
    EXPECT_TRUE(projectile->enabled());
    EXPECT_EQ(rig.anim->clip(), "Shoot");
    EXPECT_NEAR(rig.look->stunY, rig.gun->KickPower * 0.95f, 0.5f) << "the recoil kick";
}

TEST_F(ShotTest, SpreadScattersWithinItsThousandths) {
    Rig rig = shooting_rig(bullet_template());
    rig.gun->Spread = 20;
    rig.gun->SemiAuto = true;
    rig.gun->InfinityAmmo = true;
    for (int i = 0; i < 10; ++i) {
        game_seconds(0.25);
        rig.gun->Shoot();
        const engine::Vec3 d = rig.gun->bullet->transform().forward();
        const engine::Vec3 f = rig.view->transform().forward();
        EXPECT_LT(engine::angle_between(d, f),
                  std::atan(0.02f * std::sqrt(3.0f)) * engine::kRadToDeg + 0.01f);
    }
}

TEST_F(ShotTest, SeveralBulletsOfAnUnfollowedShotFlyOnlyTheLastOne) {
    Rig rig = shooting_rig(bullet_template());
    rig.gun->BulletNum = 3;
    rig.gun->Shoot();
    std::vector<bullettime::Bullet*> bullets =
        world().scene().find_components<bullettime::Bullet>();
    ASSERT_EQ(bullets.size(), 3u);
    game_seconds(0.011);
    // Each scheduled start enables the most recent bullet, three times over.
    EXPECT_FALSE(bullets[0]->enabled());
    EXPECT_FALSE(bullets[1]->enabled());
    EXPECT_TRUE(bullets[2]->enabled());
}

TEST_F(ShotTest, SeveralBulletsOfAFollowedShotShareOneCloseUp) {
    Rig rig = shooting_rig(bullet_template());
    aim_at_target(rig);
    rig.gun->BulletNum = 3;
    const std::size_t routines = world().routines().running_count();
    rig.gun->Shoot();
    EXPECT_EQ(world().routines().running_count(), routines + 1);
    EXPECT_NEAR(scale(), 0.01, 1e-9);
    EXPECT_TRUE(rig.follow_cam->enabled());
}

/// A deer 100 m ahead of the view with a hill behind it, and a bullet that carries the three
/// detectors with a journal probe after each.
class FollowedShot : public ShotTest {
protected:
    engine::SceneObject& hunting_ground() {
        // Placed so that no physics step of the slow flight ends within a centimetre of the
        // deer's face, where a ray from the bullet would start too close to meet it.
        zone("Deer", {0, 1.6f, 100.5f}, "Body", {2, 2, 2});
        wall("Hill", {0, 1.6f, 112});
        object("Journal").add<ScaleProbe>();
        return bullet_template(true, [](engine::SceneObject& t) { t.add<ScaleProbe>(); });
    }

    void expect_close_up(const Rig& rig) {
        EXPECT_TRUE(follow::followChk);
        EXPECT_NEAR(scale(), 0.01, 1e-9);
        EXPECT_NEAR(world().time().physics_step(), 0.0002, 1e-9);
        EXPECT_FALSE(rig.view->enabled());
        EXPECT_FALSE(rig.gun_view->enabled());
        EXPECT_TRUE(rig.follow_cam->enabled());
        EXPECT_TRUE(close_up.first_gun->active_self());
        for (auto* part : close_up.hidden) EXPECT_FALSE(part->active_self());
        EXPECT_FALSE(close_up.overlay->enabled()) << "the infrared overlay camera goes off";
        EXPECT_FALSE(rig.aim_mark->object().active_self());
        EXPECT_FALSE(rig.reticle->object().active_self());
        EXPECT_TRUE(close_up.glow->is_playing());
    }

    void expect_back_at_the_scope(const Rig& rig,
                                  const engine::Handle<engine::SceneObject>& follow_cam) {
        ASSERT_TRUE(follow_cam) << "the bullet camera outlives the bullet";
        EXPECT_EQ(follow_cam->parent(), &rig.view->object());
        EXPECT_LT(
            engine::distance(follow_cam->transform().local_position(), Gun::kFollowCamRestPosition),
            1e-5f);
        EXPECT_LT(engine::angle_between(follow_cam->transform().local_rotation(),
                                        engine::euler(Gun::kFollowCamRestAngles)),
                  0.01f);
        EXPECT_FALSE(follow_cam->get<SmoothFollow>()->enabled());
        EXPECT_FALSE(follow_cam->get<effects::BlurFocus>()->enabled());
        EXPECT_TRUE(rig.aim_mark->object().active_self()) << "the aim mark is visible again";
        EXPECT_FALSE(close_up.first_gun->active_self());
        for (auto* part : close_up.hidden) EXPECT_TRUE(part->active_self());
        EXPECT_FALSE(close_up.glow->is_playing());
        EXPECT_FALSE(rig.gun->tempChk);
        EXPECT_FALSE(bulletRayHit::Bullet_hitted);
        EXPECT_EQ(scale(), 1.0);
        EXPECT_NEAR(world().time().physics_step(), 0.02, 1e-9);
        frames(1);
        EXPECT_TRUE(rig.view->enabled());
        EXPECT_TRUE(rig.gun_view->enabled());
        EXPECT_FALSE(rig.follow_cam->enabled());
    }

    void expect_steps_in_order() {
        const double steps[] = {record.fired, record.parented, record.flying,   record.part0,
                                record.part1, record.chase,    record.restored, record.gone};
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            EXPECT_GE(steps[i], 0.0) << "step " << i << " was never seen";
            if (i > 0) {
                EXPECT_LE(steps[i - 1], steps[i]) << "step " << i << " came too early";
            }
        }
    }
};

TEST_F(FollowedShot, ScriptedShotRunsTheWholeSequenceOnRealPhysics) {
    engine::SceneObject& bullet = hunting_ground();
    Rig rig = shooting_rig(bullet);
    rig.root->add<FPSInputController>();
    // The aim ray rides the view and paints the mark green while the deer is under it.
    auto& aim = rig.view->object().add<camRAy>();
    aim.simpleAim = rig.aim_mark;
    engine::Handle<engine::SceneObject> follow_cam = &rig.follow_cam->object();
    auto timeline = engine::parse_input_timeline(R"({ "entries": [
        { "time": 1.0, "hold": ["Fire1"] },
        { "time": 1.1, "release": ["Fire1"] } ] })");
    ASSERT_TRUE(timeline.ok()) << timeline.error();
    world().service<engine::Input>().set_source(std::make_unique<engine::ScriptedInput>(timeline.value()));

    ASSERT_TRUE(frames_until([&] { return bool(rig.gun->bullet); }, 200))
        << "the held trigger fires";
    EXPECT_EQ(rig.aim_mark->color, (engine::Color{0, 1, 0, 1}));
    expect_close_up(rig);
    ASSERT_TRUE(frames_until([&] { return record.gone >= 0 && scale() == 1.0; }, 20000))
        << "scales so far: " << listed(record.scales);

    // The trigger, the shot routine, the detectors near the deer, the strike, no bullet left.
    EXPECT_TRUE(in_order(record.scales, {0.01, 0.004, 0.3, 0.01, 0.015, 0.05, 0.5, 1.0}))
        << listed(record.scales);
    expect_steps_in_order();
    EXPECT_NEAR(record.parented - record.fired, 4.55, 0.05)
        << "real seconds of the rifle's close-up";
    expect_back_at_the_scope(rig, follow_cam);
}

TEST_F(FollowedShot, CloseUpStepsLastTheirWaitsAtTheirScales) {
    Rig rig = shooting_rig(hunting_ground(), false);
    aim_at_target(rig);
    rig.gun->Shoot();
    expect_close_up(rig);
    ASSERT_TRUE(frames_until([&] { return record.restored >= 0; }, 2000));
    // Real seconds: 0.0455 at 0.01, 0.0001 at 0.01, then 0.002, 0.008 and 0.008 at 0.004.
    EXPECT_NEAR(record.parented - record.fired, 4.55, 0.05);
    EXPECT_NEAR(record.flying - record.parented, 0.01, 0.03);
    EXPECT_NEAR(record.part0 - record.flying, 0.5, 0.05);
    EXPECT_NEAR(record.part1 - record.part0, 2.0, 0.05);
    EXPECT_NEAR(record.chase - record.part1, 2.0, 0.05);
    EXPECT_NEAR(scale(), 0.3, 1e-7) << "the chase runs at 0.3";
    ASSERT_TRUE(frames_until([&] { return record.gone >= 0 && scale() == 1.0; }, 20000));
    expect_steps_in_order();
    expect_back_at_the_scope(rig, &rig.follow_cam->object());
}

// The kit camera rides along from the bullet's first look-ahead, but its slow motion waits for
// the shot routine: the launch keeps its 0.004 for its 0.018 game seconds (4.5 real seconds).
TEST_F(FollowedShot, TheKitCamerasSlowMotionLeavesTheLaunchItsOwnScale) {
    Rig rig = shooting_rig(hunting_ground(), true);
    aim_at_target(rig);
    rig.gun->Shoot();
    ASSERT_TRUE(frames_until([&] { return record.restored >= 0; }, 2000));
    EXPECT_TRUE(kit->HasDetected) << "the kit camera rode along from the first look-ahead";
    EXPECT_NEAR(record.chase - record.flying, 4.5, 0.06) << "real seconds of the launch";
    EXPECT_NEAR(record.chase_game - record.flying_game, 0.018, 0.0003) << "game seconds of the launch";
    EXPECT_TRUE(in_order(record.scales, {0.01, 0.004, 0.3})) << listed(record.scales);
    const auto launch = std::find_if(record.scales.begin(), record.scales.end(),
                                     [](double v) { return std::abs(v - 0.004) < 1e-6; });
    ASSERT_NE(launch, record.scales.end());
    EXPECT_NEAR(*(launch + 1), 0.3, 1e-7) << "nothing came between the launch and the chase: "
                                          << listed(record.scales);
    ASSERT_TRUE(frames_until([&] { return record.gone >= 0 && scale() == 1.0; }, 20000));
    expect_back_at_the_scope(rig, &rig.follow_cam->object());
}

TEST_F(ShotTest, FollowedShotThatMeetsSceneryReturnsTheViewWhileTheGameStaysSlow) {
    wall("Rock", {0, 1.6f, 60}, {4, 4, 1});
    zone("Deer", {0, 1.6f, 100}, "Body");
    Rig rig = shooting_rig(bullet_template(true), false);
    aim_at_target(rig);
    rig.gun->Shoot();
    ASSERT_TRUE(frames_until([&] { return !follow::followChk; }, 2000));
    frames(1);
    EXPECT_TRUE(rig.gun->bullet) << "the bullet flies on";
    EXPECT_TRUE(rig.view->enabled()) << "the view is back at once";
    EXPECT_TRUE(rig.gun_view->enabled());
    EXPECT_FALSE(rig.follow_cam->enabled());
    EXPECT_LT(scale(), 1.0) << "the game stays slow until the bullet is gone";
}

TEST_F(ShotTest, BulletGoneBeforeTheCloseUpEndsStillRestoresTheRifle) {
    Rig rig = shooting_rig(bullet_template(), false);
    aim_at_target(rig);
    rig.gun->Shoot();
    frames(10);
    // A strike at very short range: the bullet is gone while the routine still waits.
    world().destroy(*rig.gun->bullet);
    frames(1);
    EXPECT_FALSE(rig.gun->bullet);
    EXPECT_EQ(scale(), 1.0) << "the end of the shot restores normal speed";
    ASSERT_TRUE(frames_until([&] { return !close_up.first_gun->active_self(); }, 30));
    for (auto* part : close_up.hidden) EXPECT_TRUE(part->active_self());
    EXPECT_EQ(rig.follow_cam->object().parent(), &rig.view->object());
    frames(2);
    EXPECT_EQ(scale(), 1.0) << "no step of the close-up slows the game again";
    EXPECT_TRUE(rig.view->enabled());
}

class ShortRange : public ShotTest {
protected:
    /// A zone that stops the bullet two metres out: the flight ends while the camera rides it.
    Rig fire_at_post() {
        engine::SceneObject& post = zone("Post", {0, 1.6f, 3}, "Body", {2, 2, 2});
        post.get<bullettime::HitReceiver>()->StopsBullet = true;
        Rig rig = shooting_rig(bullet_template(true), false);
        aim_at_target(rig);
        rig.gun->Shoot();
        return rig;
    }
};

TEST_F(ShortRange, StrikeEndsTheCloseUpWithTheRifleRestored) {
    Rig rig = fire_at_post();
    ASSERT_TRUE(frames_until([&] { return !rig.gun->bullet; }, 5000));
    EXPECT_TRUE(close_up.first_gun->active_self()) << "the bullet went before the close-up ended";
    ASSERT_TRUE(frames_until([&] { return !close_up.first_gun->active_self(); }, 2000));
    for (auto* part : close_up.hidden) EXPECT_TRUE(part->active_self());
    EXPECT_EQ(scale(), 1.0);
    frames(1);
    EXPECT_TRUE(rig.view->enabled());
    EXPECT_TRUE(rig.gun_view->enabled());
}

// The projectile runs its end-of-shot action before it destroys itself, so the camera riding it
// is back on the view before the bullet's children go.
TEST_F(ShortRange, CameraRidingTheBulletOutlivesIt) {
    Rig rig = fire_at_post();
    engine::Handle<engine::SceneObject> follow_cam = &rig.follow_cam->object();
    ASSERT_TRUE(frames_until([&] { return !rig.gun->bullet; }, 5000));
    ASSERT_TRUE(follow_cam);
    EXPECT_EQ(follow_cam->parent(), &rig.view->object());
    EXPECT_EQ(follow_cam->transform().local_position(), Gun::kFollowCamRestPosition);
}

TEST_F(ShotTest, RifleSwitchedAwayDuringTheCloseUpStillShowsItsParts) {
    Rig rig = shooting_rig(bullet_template(), false);
    aim_at_target(rig);
    rig.gun->Shoot();
    frames(10);
    rig.gun->SetActive(false);
    EXPECT_FALSE(close_up.first_gun->active_self());
    for (auto* part : close_up.hidden) EXPECT_TRUE(part->active_self());
}

TEST_F(ShotTest, EndOfShotResetsTheRifleForEveryBullet) {
    Rig rig = shooting_rig(bullet_template(), false);
    rig.aim_mark->object().set_active(false);
    rig.follow_cam->object().set_parent(nullptr);
    rig.gun->tempChk = true;
    follow::followChk = true;
    bulletRayHit::Bullet_hitted = true;
    world().time().set_time_scale(0.3);
    Gun::end_of_shot();
    EXPECT_FALSE(follow::followChk);
    EXPECT_FALSE(rig.gun->tempChk);
    EXPECT_FALSE(bulletRayHit::Bullet_hitted);
    EXPECT_EQ(scale(), 1.0);
    EXPECT_TRUE(rig.aim_mark->object().active_self());
    EXPECT_EQ(rig.follow_cam->object().parent(), &rig.view->object());
    EXPECT_EQ(rig.follow_cam->transform().local_position(), Gun::kFollowCamRestPosition);
}

TEST_F(ShotTest, CameraPullsTowardTheBulletsMarkerWhileAsked) {
    Rig rig = shooting_rig(bullet_template(), false);
    engine::SceneObject& shot =
        world().instantiate(*rig.gun->Bullets.get(), {0, 1.6f, 5}, engine::kIdentity);
    rig.gun->bullet = &shot;
    follow::followChk = true;
    rig.gun->tempChk = true;
    rig.view->set_enabled(false);
    game_seconds(1.0);
    const engine::Vec3 marker = shot.find_child("point2")->transform().position();
    EXPECT_LT(engine::distance(rig.follow_cam->transform().position(), marker), 0.01f);
}

}  // namespace
}  // namespace game::testing
