// The gun holder's rifle selection and the input binding's controls.
#include "weapon_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace game::testing {
namespace {

// Tests build a rig whose holder picks one rifle, keeps the others inactive and passes requests to
// the selected one. Changes that the holder must see when it starts, such as extra or inactive
// rifles, are made in the before_start hook, because an empty rifle list is filled at that moment.
// Some tests call the holder directly and read the rifle, the look controller or the zoom slider
// at once. The table of controls instead sets programmatic input, steps one frame and checks that
// the input binding reached the same targets.
class HolderTest : public WeaponFixture {
protected:
    /// A second rifle beside the first, under the view camera.
    static Gun& add_rifle(Rig& rig, std::string name, std::vector<float> zoom_steps) {
        // The rifle has to hang below the view camera for the holder to find it, and it has to be
        // added from before_start, before the holder collects its list.
        engine::SceneObject& rifle =
            rig.view->object().world().create_object(std::move(name), &rig.view->object());
        rifle.add<engine::AnimationPlayer>();
        Gun& gun = rifle.add<Gun>();
        gun.ZoomFOVLists = std::move(zoom_steps);
        return gun;
    }
};

TEST_F(HolderTest, StartSelectsTheFirstRifleAndHandsEveryRifleTheViewCamera) {
    Gun* second = nullptr;
    Rig rig = make_rig({.before_start = [&](Rig& r) {
        // Set before the start, so that the same number in every rifle's fovTemp shows it was read
        // from this camera.
        r.view->set_field_of_view(55.0f);
        second = &add_rifle(r, "Rifle2", {30, 15});
    }});
    ASSERT_EQ(rig.holder->Guns.size(), 2u) << "an empty list takes every rifle under the holder";
    EXPECT_EQ(rig.holder->CurrentGun.get(), rig.gun);
    EXPECT_EQ(rig.holder->GunIndex, 0);
    EXPECT_TRUE(rig.gun->object().active_self());
    EXPECT_FALSE(second->object().active_self());
    // The inactive rifle is checked too: the camera is handed out to the whole list and not only
    // to the selection.
    for (Gun* gun : {rig.gun, second}) {
        EXPECT_EQ(gun->NormalCamera.get(), rig.view);
        EXPECT_EQ(gun->fovTemp, 55.0f);
    }
    EXPECT_EQ(rig.slider->max_value(), 2.0f) << "three zoom steps: 0 to 2";

    rig.holder->SwitchGun();
    EXPECT_EQ(rig.holder->CurrentGun.get(), second);
    EXPECT_TRUE(second->object().active_self());
    EXPECT_FALSE(rig.gun->object().active_self());
    // The highest slider value is the number of zoom steps minus one, so the steps 30 and 15 give
    // 1.
    EXPECT_EQ(rig.slider->max_value(), 1.0f);
    rig.holder->SwitchGun();
    EXPECT_EQ(rig.holder->GunIndex, 0) << "after the last rifle comes the first";
}

TEST_F(HolderTest, AnEmptyListLeavesOutTheRiflesThatAreOffWhenItStarts) {
    // The gameplay HUD leaves only the rifle chosen in the shop on; the holder must take it.
    Gun* chosen = nullptr;
    Rig rig = make_rig({.before_start = [&](Rig& r) {
        // Switched off before the holder starts, so the list must end up with the added rifle
        // alone.
        r.gun->object().set_active(false);
        chosen = &add_rifle(r, "ChosenRifle", {30, 15});
    }});
    ASSERT_EQ(rig.holder->Guns.size(), 1u);
    EXPECT_EQ(rig.holder->CurrentGun.get(), chosen);
    EXPECT_TRUE(chosen->object().active_self());
    EXPECT_FALSE(rig.gun->object().active_self());
    EXPECT_EQ(Gun::instance.get(), chosen);
}

TEST_F(HolderTest, OutOfRangeIndexPutsEveryRifleAwayAndKeepsTheSelection) {
    Rig rig = make_rig();
    // One rifle makes 0 the only valid index: -1 lies below the range, 1 is the first value past
    // its end and 7 is far outside. The rifle is put away each time, yet CurrentGun and GunIndex
    // still name it.
    for (int32_t index : {-1, 1, 7}) {
        rig.holder->SwitchGun(index);
        EXPECT_FALSE(rig.gun->object().active_self()) << index;
        EXPECT_EQ(rig.holder->CurrentGun.get(), rig.gun);
        EXPECT_EQ(rig.holder->GunIndex, 0);
    }
}

TEST_F(HolderTest, SelectionWaitsForTheViewCamera) {
    Rig rig = make_rig();
    rig.view->set_enabled(false);
    rig.holder->SwitchGun(0);
    // Put away by hand, so that a selection that still worked would show by switching the rifle on
    // again.
    rig.gun->object().set_active(false);
    rig.holder->SwitchGun(0);
    EXPECT_FALSE(rig.gun->object().active_self()) << "with the view camera off nothing happens";
}

TEST_F(HolderTest, ZoomSliderRangeFollowsTheRifleAndNeverGoesNegative) {
    // Without zoom steps the count minus one would be -1, so the maximum is held at 0. One step
    // also gives 0, and three give 2.
    const std::pair<std::vector<float>, float> cases[] = {
        {{}, 0.0f}, {{30}, 0.0f}, {{40, 20, 10}, 2.0f}};
    for (const auto& [steps, max] : cases) {
        // Several rigs are built within one test, so the static state left by the previous one
        // must go before the next is made.
        reset_statics();
        Rig rig = make_rig({.zoom_steps = steps});
        EXPECT_EQ(rig.slider->max_value(), max) << steps.size() << " zoom steps";
        EXPECT_GE(rig.slider->max_value(), rig.slider->min_value());
        // The HUD and the time manager are destroyed on their own besides the rig's root, so the
        // next round starts without leftovers of this one.
        world().destroy(rig.hud->object());
        world().destroy(rig.time_manager->object());
        world().destroy(*rig.root);
        frames(1);
    }
}

TEST_F(HolderTest, EmptyRifleListMakesEveryRequestANoOp) {
    engine::SceneObject& root = object("EmptyRig");
    engine::Camera& view = object("View", &root).add<engine::Camera>();
    GunHanddle& holder = root.add<GunHanddle>();
    holder.FPScamera = &view;
    frames(1);
    EXPECT_TRUE(holder.Guns.empty());
    // With no rifle found there is no current one, so each of these requests has to return without
    // touching it. The test passes by getting through the calls and finding the selection
    // unchanged.
    holder.SwitchGun(0);
    holder.SwitchGun();
    holder.Zoom();
    holder.ZoomToggle();
    holder.ZoomAdjust(1);
    holder.OffsetAdjust({1, 1});
    holder.Reload();
    holder.Shoot();
    holder.HoldBreath(0);
    frames(1);
    EXPECT_FALSE(holder.CurrentGun);
    EXPECT_EQ(holder.GunIndex, 0);
}

TEST_F(HolderTest, ForwardedRequestsReachTheCurrentRifle) {
    Rig rig = make_rig();
    rig.holder->Zoom();
    EXPECT_TRUE(rig.gun->Zooming);
    rig.holder->ZoomAdjust(1);
    EXPECT_EQ(rig.gun->IndexZoom, 1);
    // The toggle goes on from the step that the adjustment left, from 1 to 2.
    rig.holder->ZoomToggle();
    EXPECT_EQ(rig.gun->IndexZoom, 2);
    rig.holder->OffsetAdjust({2, -1});
    EXPECT_EQ(rig.gun->Offset, engine::Vec2(2, -1));
    rig.holder->HoldBreath(0);
    EXPECT_EQ(rig.look->breathHolderValtarget, 0.0f);
    rig.holder->Reload();
    // No frame has run since the call, so the reload is still only requested.
    EXPECT_EQ(rig.gun->gunState, Gun::ReloadRequested);
}

// press sets the input before a single frame and check reads the rig after it. The id becomes part
// of the test's name, so it must be unique and hold only letters, digits and underscores.
struct ControlCase {
    const char* id;
    std::function<void(engine::ProgrammaticInput&)> press;
    std::function<void(Rig&)> check;
};

class Controls : public HolderTest, public ::testing::WithParamInterface<ControlCase> {};

const ControlCase kControlCases[] = {
    {"MouseAxesAim",
     [](auto& in) {
         // The two values differ in size and sign, so swapped or flipped axes would fail.
         in.set_axis("Mouse X", 0.5f);
         in.set_axis("Mouse Y", -0.25f);
     },
     [](Rig& r) { EXPECT_EQ(r.look->mouseDirection, engine::Vec2(0.5f, -0.25f)); }},
    {"StickAxesMove",
     [](auto& in) {
         // The vertical axis belongs in z, the rig's forward direction, and y stays 0.
         in.set_axis("Horizontal", 1.0f);
         in.set_axis("Vertical", 0.5f);
     },
     [](Rig& r) { EXPECT_EQ(r.look->direction, engine::Vec3(1, 0, 0.5f)); }},
    {"JumpHeldAsksTheMotorToJump", [](auto& in) { in.hold("Jump"); },
     [](Rig& r) { EXPECT_TRUE(r.root->get<engine::CharacterMotor>()->jump); }},
    {"LeftShiftSprintsAndHoldsTheBreath", [](auto& in) { in.hold_key(engine::Key::left_shift); },
     [](Rig& r) {
         // One key drives two targets: the motor runs at 1.4 times its speed, and the breath
         // target drops to 0 as long as the key is held.
         EXPECT_FLOAT_EQ(r.root->get<engine::CharacterMotor>()->speed_multiplier, 1.4f);
         EXPECT_EQ(r.look->breathHolderValtarget, 0.0f);
     }},
    {"Fire1HeldShoots", [](auto& in) { in.hold("Fire1"); },
     [](Rig& r) { EXPECT_GT(r.gun->timefire, 0.0f); }},
    {"Fire2PressedRaisesTheSight", [](auto& in) { in.press("Fire2"); },
     [](Rig& r) { EXPECT_TRUE(r.gun->Zooming); }},
    {"ScrollUpStepsIn", [](auto& in) { in.set_axis("Mouse ScrollWheel", 0.1f); },
     [](Rig& r) { EXPECT_GE(r.gun->IndexZoom, 1); }},
    {"RPressedReloads", [](auto& in) { in.press_key(engine::Key::r); },
     [](Rig& r) {
         // The magazine is emptied as soon as the reload begins. The state is only checked for
         // having left Ready, since the frame may already have moved it past the request.
         EXPECT_EQ(r.gun->AmmoIn, 0);
         EXPECT_NE(r.gun->gunState, Gun::Ready);
     }},
    {"QPressedSelectsTheNextRifle", [](auto& in) { in.press_key(engine::Key::q); },
     [](Rig& r) { EXPECT_EQ(r.holder->GunIndex, 1); }},
    {"ZPressedLowersTheAim", [](auto& in) { in.press_key(engine::Key::z); },
     [](Rig& r) { EXPECT_EQ(r.gun->Offset, engine::Vec2(0, -1)); }},
    {"XPressedRaisesTheAim", [](auto& in) { in.press_key(engine::Key::x); },
     [](Rig& r) { EXPECT_EQ(r.gun->Offset, engine::Vec2(0, 1)); }},
    {"CPressedMovesTheAimLeft", [](auto& in) { in.press_key(engine::Key::c); },
     [](Rig& r) { EXPECT_EQ(r.gun->Offset, engine::Vec2(-1, 0)); }},
    {"VPressedMovesTheAimRight", [](auto& in) { in.press_key(engine::Key::v); },
     [](Rig& r) { EXPECT_EQ(r.gun->Offset, engine::Vec2(1, 0)); }},
};

TEST_P(Controls, DriveTheRig) {
    const ControlCase& c = GetParam();
    // One rig serves the whole table: the motor is there for the jump and sprint cases and the
    // second rifle for the switch.
    Rig rig = make_rig({.with_input = true, .with_motor = true, .before_start = [](Rig& r) {
                            add_rifle(r, "Rifle2", {30});
                        }});
    game_seconds(0.3);  // past the rifle's first fire-rate window
    c.press(controls());
    frames(1);
    c.check(rig);
}

INSTANTIATE_TEST_SUITE_P(Bindings, Controls, ::testing::ValuesIn(kControlCases),
                         [](const auto& p) { return std::string(p.param.id); });

TEST_F(HolderTest, LeftShiftLetsTheBreathGoOnReleaseAndOtherwiseLeavesItAlone) {
    Rig rig = make_rig({.with_input = true, .with_motor = true});
    // Held by the HUD's control: untouched Left Shift must not breathe out again.
    rig.holder->HoldBreath(0);
    frames(3);
    EXPECT_EQ(rig.look->breathHolderValtarget, 0.0f);
    // Back to 1 first, so the 0 read after the key is held must come from the key.
    rig.holder->HoldBreath(1);
    controls().hold_key(engine::Key::left_shift);
    frames(2);
    EXPECT_EQ(rig.look->breathHolderValtarget, 0.0f);
    controls().release_key(engine::Key::left_shift);
    // Letting go sends a single 1 in the frame of the release. From then on the binding leaves the
    // target alone, and it stays at 1.
    frames(1);
    EXPECT_EQ(rig.look->breathHolderValtarget, 1.0f);
    frames(3);
    EXPECT_EQ(rig.look->breathHolderValtarget, 1.0f);
}

TEST_F(HolderTest, InputBindingRaisesTheFrameRateTarget) {
    make_rig({.with_input = true});
    EXPECT_EQ(world().time().target_frame_rate(), FPSInputController::kFrameRateTarget);
}

}  // namespace
}  // namespace game::testing
