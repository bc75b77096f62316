// The rifle: fire-rate guard, the bolt and reload cycle, magazine counts, zoom stepping, the
// hand-over of sensitivity and wander, time restore and sway.
#include "weapon_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game::testing {
namespace {

// Drives a rifle through simulated time and checks its state along the way. A test builds a rig,
// sets public fields of the gun (through before_start when the value must be there as the rifle
// starts), advances the world by frames or game seconds, then reads the gun, look, view and
// animator. The firing tests follow one loop: a shot uses the chambered cartridge, the bolt
// refills the chamber from the magazine, and an empty magazine asks for a reload. Shoot and Reload
// change the state within the call, while the rest of the cycle needs frames to pass, so the order
// of field writes and frames matters. The tables for toggling and stepping the zoom use a bare Gun
// without a rig.
class RifleTest : public WeaponFixture {
protected:
    /// Past the first fire-rate window (the rifle's last shot counts as game time 0).
    void ready_to_fire() { game_seconds(0.3); }

    /// Fires once; true when a shot went off (the shot time moved).
    bool fire(Gun& gun) {
        // Whether a shot went off is read from timefire, so the call has to happen at a game time
        // other than the one already stored there. Otherwise a real shot would look like a refused
        // one.
        const float before = gun.timefire;
        gun.Shoot();
        return gun.timefire != before;
    }

    // Counts by exact object name, so the "ShellSpawn" marker is not included. The template shell
    // lives in the separate templates scene and does not count either.
    int count_cases() {
        int n = 0;
        world().scene().for_each_object([&](engine::SceneObject& o) { n += o.name() == "Shell"; });
        return n;
    }
};

/// A table of rig cases, one fresh world per case.
template <class Case>
class RifleCases : public RifleTest, public ::testing::WithParamInterface<Case> {};

template <class Case>
std::string case_id(const ::testing::TestParamInfo<Case>& info) {
    // GoogleTest appends this to the test name, so an id must be unique within its table and made
    // of letters, digits and underscores. That is why 0.1 s is spelled 0_1s.
    return info.param.id;
}

struct FireRateCase {
    const char* id;
    bool semi_auto;
    double gap;  // game seconds between the two taps
    bool second_fires;
};

// The 0.25 s gap appears in both modes on purpose: the semi-automatic rifle fires again, so the
// bolt-action refusal at the same gap comes from the cycle and not from the fire rate.
const FireRateCase kFireRateCases[] = {
    {"SemiAuto_0_1s_InsideTheFireRate", true, 0.1, false},
    {"SemiAuto_0_25s_PastTheFireRate", true, 0.25, true},
    {"BoltAction_0_25s_CooldownStillRuns", false, 0.25, false},
    {"BoltAction_0_6s_CooldownOf0_8s", false, 0.6, false},
};

using FireRate = RifleCases<FireRateCase>;

TEST_P(FireRate, SecondTapIsGuardedByFireRateAndCycle) {
    const FireRateCase& c = GetParam();
    Rig rig = make_rig({.before_start = [&](Rig& r) { r.gun->SemiAuto = c.semi_auto; }});
    ready_to_fire();
    // The first shot has to succeed, or a refused second tap would prove nothing about the gap.
    ASSERT_TRUE(fire(*rig.gun));
    game_seconds(c.gap);
    EXPECT_EQ(fire(*rig.gun), c.second_fires);
}

INSTANTIATE_TEST_SUITE_P(Taps, FireRate, ::testing::ValuesIn(kFireRateCases),
                         case_id<FireRateCase>);

TEST_F(RifleTest, BoltActionShotCoolsDownThenCyclesTheBoltAndEjectsTheCaseAtBoltTime) {
    engine::SceneObject& shell = world().templates().create_object("Shell");
    shell.add<engine::BoxCollider>().set_size({0.02f, 0.02f, 0.05f});
    shell.add<engine::Rigidbody>().set_mass(0.01f);
    Rig rig = make_rig();
    // The spawn point hangs below the gun. Both it and the shell must be assigned before the shot,
    // since the case is ejected later in the same cycle.
    engine::SceneObject& spawn = object("ShellSpawn", &rig.gun->object());
    rig.gun->Shell.object = &shell;
    rig.gun->ShellSpawn = &spawn;
    ready_to_fire();

    ASSERT_TRUE(fire(*rig.gun));
    EXPECT_EQ(rig.gun->gunState, Gun::Cooldown);
    EXPECT_EQ(rig.gun->AmmoIn, 0);
    game_seconds(0.75);
    EXPECT_EQ(rig.gun->gunState, Gun::Cooldown) << "0.8 s of cooldown";
    // 0.75 + 0.1 = 0.85 s since the shot, just past the 0.8 s cooldown, so the bolt has started
    // but is still near the beginning of its clip.
    game_seconds(0.1);
    ASSERT_EQ(rig.gun->gunState, Gun::Bolting);
    EXPECT_EQ(rig.gun->Clip, 29) << "the bolt takes the next cartridge from the magazine";
    EXPECT_FALSE(fire(*rig.gun)) << "no shot while the bolt cycles";

    // The case leaves once the bolt clip passes BoltTime, and only once per cycle.
    ASSERT_TRUE(frames_until([&] { return rig.anim->normalized_time("Bolt") > 0.3; }, 200));
    EXPECT_EQ(count_cases(), 0);
    ASSERT_TRUE(frames_until([&] { return count_cases() > 0; }, 60));
    // The clip is sampled once a frame, so the case is seen slightly after BoltTime; the 0.05
    // margin on the next line bounds that delay.
    EXPECT_GT(rig.anim->normalized_time("Bolt"), rig.gun->BoltTime);
    EXPECT_LT(rig.anim->normalized_time("Bolt"), rig.gun->BoltTime + 0.05);
    EXPECT_TRUE(rig.gun->boltout);

    ASSERT_TRUE(frames_until([&] { return rig.gun->gunState == Gun::Ready; }, 120));
    EXPECT_GT(rig.anim->normalized_time("Bolt"), 0.9);
    EXPECT_EQ(rig.gun->AmmoIn, 1);
    // The clip has run well past BoltTime for many frames by now. A count of one shows that the
    // rifle did not eject again on each of them.
    EXPECT_EQ(count_cases(), 1);
    game_seconds(5.0);
    EXPECT_EQ(count_cases(), 0) << "a case lives 5 s";
}

struct ReloadCase {
    const char* id;
    bool infinity;
    int32_t pack;
    int32_t clip_after;
    int32_t pack_after;
    bool clip_plays;
};

// With a finite reserve the magazine gets the smaller of 30 and the reserve: 10 gives 10 and
// leaves 0, 50 gives 30 and leaves 20. Cartridges left in the old magazine are not returned to the
// reserve.
const ReloadCase kReloadCases[] = {
    {"InfiniteAmmoKeepsTheReserve", true, 90, 30, 90, true},
    {"InfiniteAmmoWithAnEmptyReserve", true, 0, 30, 0, true},
    {"SmallReserveGivesWhatItHas", false, 10, 10, 0, true},
    {"LargeReserveFillsTheMagazine", false, 50, 30, 20, true},
    {"EmptyReserveStartsNoReload", false, 0, 0, 0, false},
};

using Reload = RifleCases<ReloadCase>;

TEST_P(Reload, RefillsFromTheReserveOrForFree) {
    const ReloadCase& c = GetParam();
    Rig rig = make_rig({.before_start = [&](Rig& r) {
        r.gun->InfinityAmmo = c.infinity;
        r.gun->AmmoPack = c.pack;
    }});
    // Raised beforehand so that the later check can see the reload lower it.
    rig.gun->Zooming = true;
    // The call itself only drops the cartridges and records the request. The clip starts, and the
    // reserve is drawn on, in later frames.
    rig.gun->Reload();
    EXPECT_EQ(rig.gun->AmmoIn, 0);
    EXPECT_EQ(rig.gun->Clip, 0);
    EXPECT_EQ(rig.gun->gunState, Gun::ReloadRequested);
    frames(2);
    EXPECT_EQ(rig.anim->is_playing("Reload"), c.clip_plays);
    if (!c.clip_plays) {
        // Nothing to load: the rifle alternates between the two states and cannot fire.
        frames(3);
        EXPECT_TRUE(rig.gun->gunState == Gun::Ready || rig.gun->gunState == Gun::ReloadRequested);
        EXPECT_EQ(rig.gun->Clip, 0);
        EXPECT_EQ(rig.gun->AmmoPack, 0);
        return;
    }
    EXPECT_FALSE(rig.gun->Zooming) << "reloading lowers the sight";
    ASSERT_TRUE(frames_until([&] { return rig.gun->gunState != Gun::Reloading; }, 400));
    EXPECT_GT(rig.anim->normalized_time("Reload"), 0.8);
    EXPECT_EQ(rig.gun->Clip, c.clip_after);
    EXPECT_EQ(rig.gun->AmmoPack, c.pack_after);
    // A fresh magazine starts with a bolt cycle (0.5 s cross-fade, clip to 90 %) before a shot.
    EXPECT_EQ(rig.gun->AmmoIn, 0);
    ASSERT_TRUE(frames_until([&] { return rig.gun->gunState == Gun::Bolting; }, 5));
    ASSERT_TRUE(frames_until([&] { return rig.gun->gunState == Gun::Ready; }, 200));
    EXPECT_EQ(rig.gun->AmmoIn, 1);
    // The bolt moved one cartridge into the chamber, so a magazine of 30 now holds 29 and one of
    // 10 holds 9.
    EXPECT_EQ(rig.gun->Clip, c.clip_after - 1);
}

INSTANTIATE_TEST_SUITE_P(Reserves, Reload, ::testing::ValuesIn(kReloadCases), case_id<ReloadCase>);

TEST_F(RifleTest, ReloadIsRefusedWhileTheBoltCyclesOrAReloadRuns) {
    Rig rig = make_rig();
    ready_to_fire();
    ASSERT_TRUE(fire(*rig.gun));
    rig.gun->Reload();
    EXPECT_EQ(rig.gun->gunState, Gun::Cooldown);
    ASSERT_TRUE(frames_until([&] { return rig.gun->gunState == Gun::Bolting; }, 120));
    rig.gun->Reload();
    EXPECT_EQ(rig.gun->gunState, Gun::Bolting);
    // Reload empties the magazine as soon as it is accepted, so 29 rather than 0 shows that both
    // calls were refused before touching the ammunition.
    EXPECT_EQ(rig.gun->Clip, 29);
}

struct MagazineCase {
    const char* id;
    bool semi_auto;
    int32_t clip_size;
    int32_t shots;
    int32_t chambered_after;
};

// The rifle starts with a full magazine and one in the chamber. Bolt action with 3 fires 3 + 1 = 4
// shots. Semi-automatic with 3 fires 3: the third shot chambers the last cartridge, the magazine
// is at 0 and the reload is requested with one still loaded.
const MagazineCase kMagazineCases[] = {
    {"BoltActionThreeInTheMagazine", false, 3, 4, 0},
    {"BoltActionFiveInTheMagazine", false, 5, 6, 0},
    // A semi-automatic rifle chambers from the magazine with each shot, so the chamber is
    // still loaded when the magazine runs dry.
    {"SemiAutomaticThreeInTheMagazine", true, 3, 3, 1},
};

using Magazine = RifleCases<MagazineCase>;

TEST_P(Magazine, FullMagazineEmptiesIntoAReloadRequest) {
    const MagazineCase& c = GetParam();
    Rig rig = make_rig({.before_start = [&](Rig& r) {
        r.gun->SemiAuto = c.semi_auto;
        r.gun->ClipSize = c.clip_size;
        r.gun->Clip = c.clip_size;
    }});
    ready_to_fire();
    int shots = 0;
    // The frame limit turns a rifle that never asks for a reload into a failed expectation instead
    // of an endless loop.
    for (int frame = 0; frame < 3000; ++frame) {
        // The state and chamber are tested first, so Shoot is not called on an empty chamber,
        // which would itself request a reload. An attempt refused by the fire rate is not counted
        // and is repeated on the next frame.
        if (rig.gun->gunState == Gun::Ready && rig.gun->AmmoIn > 0 && fire(*rig.gun)) ++shots;
        // Checked before the next frame runs, because that frame could start the reload and change
        // the counts being tested.
        if (rig.gun->gunState == Gun::ReloadRequested) break;
        frames(1);
    }
    EXPECT_EQ(shots, c.shots);
    EXPECT_EQ(rig.gun->AmmoIn, c.chambered_after);
    EXPECT_EQ(rig.gun->Clip, 0);
    EXPECT_EQ(rig.gun->gunState, Gun::ReloadRequested);
}

INSTANTIATE_TEST_SUITE_P(Magazines, Magazine, ::testing::ValuesIn(kMagazineCases),
                         case_id<MagazineCase>);

TEST_F(RifleTest, EmptyMagazineShotsRequestAReload) {
    Rig rig = make_rig();
    ready_to_fire();
    // Only the magazine is emptied; the chambered cartridge stays.
    rig.gun->Clip = 0;
    EXPECT_TRUE(fire(*rig.gun)) << "the chambered cartridge still fires";
    EXPECT_EQ(rig.gun->gunState, Gun::ReloadRequested)
        << "and the reload is asked in the same call";

    rig.gun->gunState = Gun::Ready;
    rig.gun->AmmoIn = 0;
    // Moves past the fire-rate window so that the empty chamber is what refuses the shot. The
    // frames in between may move the state on, which is why Ready is set again afterwards.
    game_seconds(0.3);
    rig.gun->gunState = Gun::Ready;
    EXPECT_FALSE(fire(*rig.gun));
    EXPECT_EQ(rig.gun->gunState, Gun::ReloadRequested) << "nothing chambered: only a reload";
}

TEST_F(RifleTest, ChamberHoldsAtMostOneCartridge) {
    // The count is set before the rifle starts, so the excess has to be cut from 3 to 1 while the
    // rig is being built.
    Rig rig = make_rig({.before_start = [](Rig& r) { r.gun->AmmoIn = 3; }});
    EXPECT_EQ(rig.gun->AmmoIn, 1);
}

TEST_F(RifleTest, BoltJoltsTheViewOnlyWhileZoomed) {
    Rig rig = make_rig();
    rig.gun->AmmoIn = 0;  // the next frame starts a bolt cycle
    rig.gun->Zooming = false;
    rig.look->stunY = 0.0f;
    frames(1);
    ASSERT_EQ(rig.gun->gunState, Gun::Bolting);
    EXPECT_EQ(rig.look->localCameraRotationOffset.z, 0.0f);
    EXPECT_EQ(rig.look->stunY, 0.0f);

    // A second bolt cycle is forced by hand instead of waiting for the first to end, so both
    // halves look at the view one frame after a cycle begins.
    rig.gun->gunState = Gun::Ready;
    rig.gun->AmmoIn = 0;
    rig.gun->Zooming = true;
    frames(1);
    ASSERT_EQ(rig.gun->gunState, Gun::Bolting);
    EXPECT_NEAR(rig.look->localCameraRotationOffset.z, 20.0f, 1.0f) << "a 20-degree roll";
    EXPECT_NEAR(rig.look->stunY, 0.2f, 0.02f);
}

struct ToggleCase {
    const char* name;
    std::vector<float> steps;
    int32_t index;
    bool zooming;
    int32_t index_after;
    bool zooming_after;
};

TEST_F(RifleTest, ZoomToggleCyclesTheSteps) {
    // The toggle moves to the next step and lowers the sight when there is none. With three steps,
    // 2 goes to 3, which is past the end, so it becomes 0 and lowered. With one step, 0 goes to 1,
    // already past the end, so the sight cannot be raised this way.
    const ToggleCase cases[] = {
        {"lowered at step 0 raises to step 1", {40, 20, 10}, 0, false, 1, true},
        {"step 1 goes to step 2", {40, 20, 10}, 1, true, 2, true},
        {"the last step lowers the sight at step 0", {40, 20, 10}, 2, true, 0, false},
        {"an empty list never raises", {}, 0, false, 0, false},
        {"a single step never raises", {30}, 0, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gun gun;
        gun.ZoomFOVLists = c.steps;
        gun.IndexZoom = c.index;
        gun.Zooming = c.zooming;
        gun.ZoomToggle();
        EXPECT_EQ(gun.IndexZoom, c.index_after);
        EXPECT_EQ(gun.Zooming, c.zooming_after);
    }
}

struct DeltaCase {
    const char* name;
    bool active;
    int32_t index;
    int32_t plus;
    int32_t index_after;
};

TEST_F(RifleTest, ZoomDeltaStepsInAndOutWithinTheList) {
    // The sign picks the direction and the size is not used as a distance when stepping out: -3
    // from step 2 lands on 1, not 0. Zero counts as stepping out.
    const DeltaCase cases[] = {
        {"positive steps in", true, 1, 1, 2},
        {"never past the last step", true, 2, 5, 2},
        {"zero steps out like a negative value", true, 1, 0, 0},
        {"negative steps out", true, 2, -3, 1},
        {"at step 0 stepping out does nothing", true, 0, 0, 0},
        {"an inactive rifle does nothing", false, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gun gun;
        gun.ZoomFOVLists = {40, 20, 10};
        gun.Active = c.active;
        gun.IndexZoom = c.index;
        gun.Zooming = true;
        gun.ZoomDelta(c.plus);
        EXPECT_EQ(gun.IndexZoom, c.index_after);
        EXPECT_TRUE(gun.Zooming) << "stepping never changes whether the sight is raised";
    }
    Gun empty;
    empty.ZoomDelta(1);
    EXPECT_EQ(empty.IndexZoom, 0) << "an empty list keeps step 0";
}

TEST_F(RifleTest, SliderSelectsTheStepRaisesTheSightAndShowsTheMagnification) {
    Rig rig = make_rig();
    rig.slider->set_value(1.9f);
    EXPECT_EQ(rig.gun->IndexZoom, 1) << "the value is truncated";
    EXPECT_TRUE(rig.gun->Zooming);
    rig.slider->set_value(2.0f);
    EXPECT_EQ(rig.zoom_text->text(), "10X");

    rig.slider->set_value(0.0f);
    EXPECT_TRUE(rig.gun->Zooming) << "0 does not lower a raised sight";
    EXPECT_EQ(rig.gun->IndexZoom, 0);

    rig.gun->Zooming = false;
    // Set without notifying the rifle, since an ordinary change would raise the sight again and
    // the frame would have no lowered sight to act on.
    rig.slider->set_value_silently(2.0f);
    frames(1);
    EXPECT_EQ(rig.slider->value(), 0.0f) << "a lowered sight holds the slider at 0";
}

TEST_F(RifleTest, ZoomedSightEasesTheFieldOfViewAndHandsOverSensitivityAndWander) {
    Rig rig = make_rig();
    rig.gun->Zooming = true;
    rig.gun->IndexZoom = 1;  // 20 degrees
    frames(1);
    // One frame closes a tenth of the gap: 60 + (20 - 60) / 10 = 56 degrees.
    EXPECT_NEAR(rig.view->field_of_view(), 60.0f + (20.0f - 60.0f) / 10.0f, 1e-3);
    EXPECT_NEAR(rig.gun->MouseSensitiveZoom, 0.32f, 1e-5);
    // The look gets the zoom sensitivity from the gun, so it is checked a frame after the gun's
    // own value.
    frames(1);
    EXPECT_NEAR(rig.look->sensitivityXMult, 0.32f, 1e-5);
    EXPECT_NEAR(rig.look->sensitivityYMult, 0.32f, 1e-5);
    EXPECT_TRUE(rig.look->Noise);
    // At a tenth of the gap per frame, the 40 degrees shrink to about 0.0001 after 122 frames,
    // well inside the tolerance.
    frames(120);
    EXPECT_NEAR(rig.view->field_of_view(), 20.0f, 0.01f);

    rig.gun->Zooming = false;
    frames(120);
    EXPECT_NEAR(rig.view->field_of_view(), 60.0f, 0.01f);
    EXPECT_FALSE(rig.look->Noise);
    EXPECT_EQ(rig.look->sensitivityXMult, 1.0f);
}

TEST_F(RifleTest, OutOfRangeZoomStepLeavesTheFieldOfViewAndSaysSo) {
    Rig rig = make_rig();
    // The capture must exist before the frame that logs the message.
    engine::log::Capture log;
    rig.gun->Zooming = true;
    rig.gun->IndexZoom = 7;
    frames(1);
    EXPECT_EQ(rig.view->field_of_view(), 60.0f);
    EXPECT_TRUE(log.contains("zoom step 7 is outside ZoomFOVLists"));
}

TEST_F(RifleTest, AudioPitchFollowsTheTimeScaleButNotBelowHalf) {
    Rig rig = make_rig();
    engine::SceneObject& in_flight = object("InFlight");
    // With no bullet the rifle would put the time scale back to 1, and the slow rows would not be
    // measured at their own scale.
    rig.gun->bullet = &in_flight;  // a live bullet keeps the slow motion
    // The pitch is the larger of 0.5 and the time scale, so 0.01 and 0.3 both give 0.5 while 0.8
    // passes through unchanged.
    const std::pair<double, float> cases[] = {{0.01, 0.5f}, {0.3, 0.5f}, {0.8, 0.8f}, {1.0, 1.0f}};
    for (const auto& [time_scale, pitch] : cases) {
        world().time().set_time_scale(time_scale);
        frames(1);
        EXPECT_NEAR(rig.gun->audiosource->pitch(), pitch, 1e-6) << "time scale " << time_scale;
    }
}

TEST_F(RifleTest, NoBulletInFlightRestoresNormalSpeed) {
    Rig rig = make_rig();
    rig.time_manager->DoSlowotion(0.3f, 400.0f);
    engine::SceneObject& in_flight = object("InFlight");
    rig.gun->bullet = &in_flight;
    frames(3);
    EXPECT_NEAR(scale(), 0.3, 1e-6) << "a bullet in flight keeps the slow motion";
    // Destroying the object empties the gun's handle to it, which is what lets the rifle restore
    // the time.
    world().destroy(in_flight);
    frames(2);
    EXPECT_EQ(scale(), 1.0);
    EXPECT_NEAR(world().time().physics_step(), 0.02, 1e-9);
}

// Resuming from a pause that outlasted a shot sets the scale back to 1 but not the physics
// step the shot slowed: the rifle restores that too, and only while the level is played.
TEST_F(RifleTest, TheTimeRestoreMendsASlowStepAtNormalScaleOnlyInPlay) {
    Rig rig = make_rig();
    rig.time_manager->DoSlowotion(0.01f, 400.0f);
    // Cleared before any frame runs; otherwise the rifle, having no bullet in flight, would
    // restore normal speed at once and there would be no pause to test.
    GlobalScripts::GameStarted = false;  // paused: the shot ends behind the panel
    world().time().set_time_scale(0.001);
    frames(3);
    EXPECT_DOUBLE_EQ(scale(), 0.001) << "the pause holds";
    world().time().set_time_scale(1.0);  // resumed
    GlobalScripts::GameStarted = true;
    frames(2);
    EXPECT_EQ(scale(), 1.0);
    EXPECT_NEAR(world().time().physics_step(), 0.02, 1e-9);
}

TEST_F(RifleTest, SelectedRifleStartsLowAndRisesBackIntoPlace) {
    Rig rig = make_rig();
    const engine::Vec3 rest = rig.gun->positionTemp;
    rig.gun->SetActive(true);
    // The rest position is relative to the view, so it is converted to world space first; the
    // rifle then starts one unit below it.
    EXPECT_NEAR(rig.gun->transform().position().y,
                rig.view->transform().transform_point(rest).y - 1.0f, 1e-4);
    // A changed field of view gives the second selection something to undo, so the check cannot
    // pass merely because nothing had moved.
    rig.view->set_field_of_view(30.0f);
    rig.gun->SetActive(true);
    EXPECT_EQ(rig.view->field_of_view(), rig.gun->fovTemp);
    game_seconds(3.0);
    // Standing still, the sway's rest point lies 0.05 × 0.3 above the rest position.
    EXPECT_NEAR(rig.gun->transform().local_position().y, rest.y + 0.015f, 2e-3);
    EXPECT_NEAR(rig.gun->transform().local_position().x, rest.x, 1e-3);
}

}  // namespace
}  // namespace game::testing
