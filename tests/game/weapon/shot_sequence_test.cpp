// The shot: spawning and aiming bullets, the unfollowed flight, and a followed shot through its
// whole sequence on real physics: close-up, camera hand-off, chase, slow motion and the return.
#include "weapon_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace game::testing {
namespace {

/// What a followed shot looked like, sampled at every hook of the frame.
struct ShotJournal {
    std::vector<double> scales;  // each time scale seen, when it differs from the last
    double parented_at = -1;     // real time the bullet camera first hung below the bullet
    double flight_started_at = -1;
    bool parented = false;

    void see(engine::World& world) {
        const double s = world.time().time_scale();
        if (scales.empty() || scales.back() != s) scales.push_back(s);
        Gun* gun = Gun::instance.get();
        if (!gun || !gun->followCam || !gun->bullet) return;
        if (gun->followCam->object().parent() == gun->bullet.get() && !parented) {
            parented = true;
            parented_at = world.time().real_time();
        }
        auto* projectile = gun->bullet->get<bullettime::Bullet>();
        if (projectile && projectile->flying() && flight_started_at < 0)
            flight_started_at = world.time().real_time();
    }
};

ShotJournal* journal = nullptr;

/// Samples the journal; placed after each detector on the bullet so that a scale a detector
/// sets is seen even when the next one overrides it in the same physics step.
class ScaleProbe : public engine::Component {
public:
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
        engine::declare_type<ScaleProbe>("ScaleProbe");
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
    EXPECT_LT(engine::distance(shot.transform().position(), rig.view->transform().position()), 1e-4);
    // Without spread the bullet flies exactly along the view plus the offset, in thousandths.
    const engine::Vec3 aim = engine::normalized(rig.view->transform().forward() + engine::Vec3{3, -2, 0} * 0.001f);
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
        EXPECT_LT(engine::angle_between(d, f), std::atan(0.02f * std::sqrt(3.0f)) * engine::kRadToDeg + 0.01f);
    }
}

TEST_F(ShotTest, SeveralBulletsOfAnUnfollowedShotFlyOnlyTheLastOne) {
    Rig rig = shooting_rig(bullet_template());
    rig.gun->BulletNum = 3;
    rig.gun->Shoot();
    std::vector<bullettime::Bullet*> bullets = world().scene().find_components<bullettime::Bullet>();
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

TEST_F(ShotTest, FollowedShotPlaysTheCloseUpAndRidesTheBulletToTheTarget) {
    zone("Deer", {0, 1.6f, 100}, "Body", {2, 2, 2});
    wall("Hill", {0, 1.6f, 112});
    engine::SceneObject& bullet = bullet_template(true, [](engine::SceneObject& t) { t.add<ScaleProbe>(); });
    Rig rig = shooting_rig(bullet);
    engine::Handle<engine::SceneObject> follow_cam = &rig.follow_cam->object();
    object("Journal").add<ScaleProbe>();
    aim_at_target(rig);
    const int32_t coins_before = Prefs::get_int(keys::Coins);

    const double fired_at = world().time().real_time();
    rig.gun->Shoot();
    // The close-up: the view cameras off, the outside rifle shown, the overlays hidden.
    EXPECT_TRUE(follow::followChk);
    EXPECT_NEAR(scale(), 0.01, 1e-9);
    EXPECT_NEAR(world().time().physics_step(), 0.0002, 1e-9);
    EXPECT_FALSE(rig.view->enabled());
    EXPECT_FALSE(rig.gun_view->enabled());
    EXPECT_TRUE(rig.follow_cam->enabled());
    EXPECT_TRUE(close_up.first_gun->active_self());
    for (auto* part : close_up.hidden) EXPECT_FALSE(part->active_self());
    EXPECT_FALSE(close_up.overlay->enabled());
    EXPECT_FALSE(rig.aim_mark->object().active_self());
    EXPECT_FALSE(rig.reticle->object().active_self());
    EXPECT_TRUE(close_up.glow->is_playing());
    EXPECT_LT(engine::angle_between(rig.follow_cam->transform().rotation(),
                                    close_up.start_pose->transform().rotation()),
              0.01f);

    const bool ended = frames_until([&] { return !rig.gun->bullet && scale() == 1.0; }, 20000);
    ASSERT_TRUE(ended) << "scales so far: " << listed(record.scales);

    // Time scales in order: the trigger, the shot routine, the detectors, the strike, the end.
    EXPECT_TRUE(in_order(record.scales, {0.01, 0.004, 0.3, 0.01, 0.015, 0.05, 0.5, 1.0}))
        << listed(record.scales);
    // The camera turned to the bullet about 4.55 real seconds after the trigger, then rode it.
    EXPECT_TRUE(record.parented);
    EXPECT_NEAR(record.parented_at - fired_at, 4.55, 0.1);
    EXPECT_NEAR(record.flight_started_at - record.parented_at, 0.025, 0.05);

    // Back at the scope.
    ASSERT_TRUE(follow_cam) << "the bullet camera outlives the bullet";
    EXPECT_EQ(follow_cam->parent(), &rig.view->object());
    EXPECT_NEAR(engine::distance(follow_cam->transform().local_position(), Gun::kFollowCamRestPosition), 0.0f, 1e-5);
    EXPECT_LT(engine::angle_between(follow_cam->transform().local_rotation(), engine::euler(Gun::kFollowCamRestAngles)),
              0.01f);
    EXPECT_FALSE(follow_cam->get<SmoothFollow>()->enabled());
    EXPECT_FALSE(follow_cam->get<effects::BlurFocus>()->enabled());
    EXPECT_TRUE(rig.aim_mark->object().active_self());
    EXPECT_FALSE(close_up.first_gun->active_self());
    for (auto* part : close_up.hidden) EXPECT_TRUE(part->active_self());
    EXPECT_FALSE(close_up.glow->is_playing());
    EXPECT_FALSE(follow::followChk);
    EXPECT_FALSE(rig.gun->tempChk);
    EXPECT_FALSE(bulletRayHit::Bullet_hitted);
    frames(1);
    EXPECT_TRUE(rig.view->enabled());
    EXPECT_TRUE(rig.gun_view->enabled());
    EXPECT_FALSE(rig.follow_cam->enabled());

    // The award takes the last collider the line query lists (the hill may come last).
    const int32_t paid = Prefs::get_int(keys::Coins) - coins_before;
    EXPECT_TRUE(paid == 0 || paid == 50) << paid;
    EXPECT_NEAR(world().time().physics_step(), 0.02, 1e-9);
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

// Waits for the projectile to run its end-of-shot action before it destroys itself: until then
// a camera riding the bullet is destroyed with it.
TEST_F(ShortRange, DISABLED_CameraRidingTheBulletOutlivesIt) {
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
    engine::SceneObject& shot = world().instantiate(*rig.gun->Bullets.get(), {0, 1.6f, 5}, engine::kIdentity);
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
