/*
 * Tests the timed infrared vision of a level, from the button press through the glow and the
 * cool-down to the next use. A press goes to the level controller, which raises the static
 * isInfrared flag, counts infraTime down and switches the filter, overlay camera, fog and button.
 * Animals carry their own InfraredController, which follows the level controller and swaps
 * materials and organs on later frames, so tests run a frame after a press before looking at a
 * skin. The flag is static and outlives a controller, which is why several tests destroy one and
 * start another.
 */
#include "engine/anim/anim.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "game/mission/mission.hpp"
#include "game/vision/vision.hpp"
#include "kits/effects/effects.hpp"
#include "tests/game/game_fixture.hpp"

#include <memory>

namespace game::testing {
namespace {

/// A hunting level's infrared parts: the controller with its button and fill image, the
/// player's camera with its colour filter, the overlay camera of the animals and one animal.
class InfraredVision : public GameFixture {
protected:
    // The filter, overlay camera and attention animation start switched off, so finding one on
    // later shows that the controller turned it on. Level index 12 must stay below the 16 entries
    // that make_controller gives its per-level arrays.
    InfraredVision() {
        GlobalScripts::CurrLevelIndex = 12;
        world().add_subsystem<engine::RenderSettings>();
        auto& view = object("FPSCamera");
        normal_camera = &view.add<engine::Camera>();
        filter = &view.add<effects::ColorFilter>();
        filter->set_enabled(false);
        auto& overlay = object("AnimalCamera", &view);
        animal_camera = &overlay.add<engine::Camera>();
        animal_camera->set_enabled(false);
        auto& button_object = object("InfraredButton");
        button = &button_object.add<engine::Button>();
        fill = &button_object.add<engine::UiImage>();
        attention = &button_object.add<engine::Animator>();
        attention->set_enabled(false);
    }

    // The batch object lives until the function returns, so the arrays and the fill image are in
    // place before creation is completed. The caller runs a frame before pressing.
    LevelsContoller& make_controller() {
        auto batch = world().batch_creation();
        auto& c = object("LevelsContoller").add<LevelsContoller>();
        c.TimeCount.assign(16, 60.0f);
        c.TargetCount.assign(16, 0);
        c.infraimg = fill;
        controller = &c;
        return c;
    }

    /// An animal whose first child wears a skinned skin, with one organ hidden below it.
    engine::SceneObject& make_animal(const std::string& name) {
        auto& animal = object(name);
        // Creation order matters: the body becomes child 0 and the organ child 1, and skin_of and
        // the tests reach them by those indexes. The leg hangs below the body to cover a coat made
        // of several renderers.
        auto& body = object(name + "Body", &animal);
        auto& skin = body.add<engine::SkinnedMeshRenderer>();
        skin.set_material(standard);
        auto& leg = object(name + "Leg", &body);
        leg.add<engine::MeshRenderer>().set_material(standard);
        auto& organ = object(name + "Heart", &animal);
        organ.set_active(false);
        auto& vision = animal.add<InfraredController>();
        vision.StandredMaterial.asset = standard;
        vision.InfraredMaterials.asset = hot;
        vision.InfraradParts = {&organ};
        return animal;
    }

    // Calls the handler directly, as a click on the button would, without passing through input or
    // the button's interactable state.
    void press() { controller->Infra_Active(&button->object()); }

    // Needs a skinned renderer on the first child. Comparing the returned pointers checks for the
    // very same material object, not an equal one.
    static std::shared_ptr<engine::Material> skin_of(engine::SceneObject& animal) {
        return animal.child(0)->get<engine::SkinnedMeshRenderer>()->material();
    }

    std::shared_ptr<engine::Material> standard = std::make_shared<engine::Material>("Coat");
    std::shared_ptr<engine::Material> hot = std::make_shared<engine::Material>("Hot");
    engine::Camera* normal_camera = nullptr;
    engine::Camera* animal_camera = nullptr;
    effects::ColorFilter* filter = nullptr;
    engine::Button* button = nullptr;
    engine::UiImage* fill = nullptr;
    engine::Animator* attention = nullptr;
    // Set by the latest make_controller; the world owns the object, so this must not be used after
    // destroying it until another is made.
    LevelsContoller* controller = nullptr;
};

TEST_F(InfraredVision, LastsJustOverItsDurationThenLocksTheButtonAsLongAgain) {
    make_controller();
    frames(1);
    press();
    EXPECT_TRUE(LevelsContoller::isInfrared);
    EXPECT_FALSE(button->interactable());
    const double on_at = world().time().time();
    while (LevelsContoller::isInfrared) frames(1);
    const double lasted = world().time().time() - on_at;
    // It ends on the first frame with less than nothing left: 5 s, give or take the float sum.
    EXPECT_GE(lasted, 5.0 - 1e-4);
    EXPECT_LT(lasted, 5.0 + 2 * kFrame);
    EXPECT_FLOAT_EQ(controller->infraTime, 5.0f);  // refilled for next time
    const double off_at = world().time().time();
    while (!button->interactable()) frames(1);
    // The lock is timed from the end of the vision, not from the press, so a full cycle takes
    // about ten seconds.
    EXPECT_NEAR(world().time().time() - off_at, 5.0, 2 * kFrame);
}

TEST_F(InfraredVision, TheFillShowsTheTimeLeftAndStaysEmptyThroughTheCoolDown) {
    make_controller();
    frames(1);
    press();
    EXPECT_FLOAT_EQ(fill->fill_amount(), 1.0f);
    for (int i = 0; i < 120; ++i) {
        frames(1);
        // With 3 of 5 seconds left, for example, the fill stands at 0.6.
        EXPECT_NEAR(fill->fill_amount(), controller->infraTime / controller->TempinfraTime, 1e-4f);
    }
    while (LevelsContoller::isInfrared) frames(1);
    // By now infraTime is already refilled to 5, so the ratio above would show a full button; the
    // fill has to stay at zero until the next press.
    while (!button->interactable()) {
        frames(1);
        EXPECT_NEAR(fill->fill_amount(), 0.0f, 1e-5f);
    }
    press();
    EXPECT_FLOAT_EQ(fill->fill_amount(), 1.0f);
}

TEST_F(InfraredVision, RunsOnGameTimeSoPauseFreezesItAndSlowMotionStretchesIt) {
    // Game time is real time × scale: 60 × 0.001 = 0.06 s and 8 × 0.5 = 4 s leave the vision on,
    // while 10.2 × 0.5 = 5.1 s and 5.2 s pass its five seconds.
    const struct {
        double scale;
        double real_seconds;
        bool still_on;
    } cases[] = {{0.001, 60.0, true}, {0.5, 8.0, true}, {0.5, 10.2, false}, {1.0, 5.2, false}};
    for (const auto& c : cases) {
        // The static flag would otherwise carry over from a case that ended with the vision still
        // on.
        LevelsContoller::isInfrared = false;
        auto& level = make_controller();
        frames(1);
        press();
        world().time().set_time_scale(c.scale);
        frames(static_cast<int>(c.real_seconds * 60.0));
        EXPECT_EQ(LevelsContoller::isInfrared, c.still_on) << c.scale << " for " << c.real_seconds;
        world().time().set_time_scale(1.0);
        world().destroy(level.object());
        frames(1);
    }
}

TEST_F(InfraredVision, SwitchesTheFilterTheOverlayCameraAndTheScenesOwnFog) {
    // Both starting states are needed: a controller that simply turned fog on at the end would
    // pass with true and fail with false.
    for (const bool scene_fog : {true, false}) {
        auto& look = world().service<engine::RenderSettings>();
        look.set_fog(scene_fog);
        look.set_fog_density(0.004f);
        auto& level = make_controller();
        frames(1);
        press();
        EXPECT_TRUE(filter->enabled());
        EXPECT_TRUE(animal_camera->enabled());
        EXPECT_FALSE(look.fog());
        while (LevelsContoller::isInfrared) frames(1);
        EXPECT_FALSE(filter->enabled());
        EXPECT_FALSE(animal_camera->enabled());
        EXPECT_EQ(look.fog(), scene_fog) << "the scene's own fog comes back, none where it had none";
        EXPECT_FLOAT_EQ(look.fog_density(), 0.004f);
        world().destroy(level.object());
        frames(1);
    }
}

TEST_F(InfraredVision, TheAttentionAnimationRunsUntilTheButtonIsFirstUsedEver) {
    make_controller();
    frames(1);
    EXPECT_TRUE(attention->enabled()) << "never used: the button draws attention";
    press();
    EXPECT_FALSE(attention->enabled());
    EXPECT_EQ(Prefs::get_int("Pressed"), 1);
    world().destroy(controller->object());
    // Puts the animation in a known state, so that the second controller would have to switch it
    // on itself for the last check to fail.
    attention->set_enabled(false);
    frames(1);
    make_controller();
    frames(1);
    EXPECT_FALSE(attention->enabled()) << "used once in an earlier level";
}

TEST_F(InfraredVision, LeavingALevelWithTheVisionOnStartsTheNextWithItOff) {
    make_controller();
    frames(1);
    press();
    ASSERT_TRUE(LevelsContoller::isInfrared);
    world().destroy(controller->object());
    frames(1);
    EXPECT_FALSE(LevelsContoller::isInfrared);
}

TEST_F(InfraredVision, AnAnimalGlowsShowsItsOrgansAndPutsItsCoatBackJustBeforeTheEnd) {
    make_controller();
    auto& animal = make_animal("Deer");
    auto& vision = *animal.get<InfraredController>();
    frames(1);
    EXPECT_EQ(vision.levelsContollerObject.get(), controller);
    EXPECT_EQ(skin_of(animal), standard);
    press();
    frames(1);
    EXPECT_TRUE(vision.isInfrared);
    EXPECT_EQ(skin_of(animal), hot);
    EXPECT_EQ(animal.child(0)->child(0)->get<engine::MeshRenderer>()->material(), hot)
        << "a body in several parts changes whole";
    EXPECT_TRUE(animal.child(1)->active_self());
    while (controller->infraTime >= InfraredController::kStandardBefore) frames(1);
    // The controller has just crossed the threshold; one more frame lets the animal see it,
    // whichever of the two updates first.
    frames(1);
    EXPECT_TRUE(vision.IsStandred);
    EXPECT_EQ(skin_of(animal), standard);
    EXPECT_TRUE(LevelsContoller::isInfrared) << "the coat comes back before the vision ends";
    EXPECT_TRUE(animal.child(1)->active_self()) << "organs stay shown";
    game_seconds(InfraredController::kResetDelay + 2 * kFrame);
    EXPECT_FALSE(vision.IsStandred);
    // This is the animal's own flag, separate from the controller's static one. Both it and
    // IsStandred must clear before the next vision can make the animal glow again.
    EXPECT_FALSE(vision.isInfrared);
    while (!button->interactable()) frames(1);
    press();
    frames(1);
    EXPECT_EQ(skin_of(animal), hot) << "ready for the next vision";
}

TEST_F(InfraredVision, AFrameThatJumpsOverTheLastFifthOfASecondStillPutsTheCoatBack) {
    make_controller();
    auto& animal = make_animal("Deer");
    frames(1);
    press();
    frames(1);
    ASSERT_EQ(skin_of(animal), hot);
    // Just above the last fifth of a second: one step of 0.3 s takes it to −0.05, so no frame ever
    // sees a value between 0.2 and zero.
    controller->infraTime = 0.25f;
    world().step(0.3);
    ASSERT_FALSE(LevelsContoller::isInfrared);
    frames(1);
    EXPECT_EQ(skin_of(animal), standard);
}

TEST_F(InfraredVision, AnAnimalPlacedWhileTheVisionIsOnGlowsOnItsFirstFrame) {
    make_controller();
    frames(1);
    press();
    frames(30);
    // Created half a second into the vision, so this animal never sees it switch on and must act
    // on the state it finds.
    auto& animal = make_animal("Late");
    frames(1);
    EXPECT_EQ(skin_of(animal), hot);
    EXPECT_TRUE(animal.child(1)->active_self());
}

TEST_F(InfraredVision, TheThermalCameraFollowsTheScopesZoom) {
    auto& thermal = animal_camera->object().add<ThermalCamView>();
    thermal.NormalCam = normal_camera;
    // The overlay camera is still disabled here, since no vision was started; its field of view
    // has to follow regardless.
    for (const float fov : {60.0f, 20.0f, 4.5f}) {
        normal_camera->set_field_of_view(fov);
        frames(1);
        EXPECT_FLOAT_EQ(animal_camera->field_of_view(), fov);
    }
}

}  // namespace
}  // namespace game::testing
