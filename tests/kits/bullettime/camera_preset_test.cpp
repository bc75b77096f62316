/*
 * Checks how a bullet reports its flight to camera presets and what the base preset then changes
 * on the ActionCamera. A preset looks up the kit camera and the relay when it is initialised, so
 * the tests create those objects first and run a frame before relying on the links. Recording
 * presets and hit zones append to one shared journal and then call their base, which lets a test
 * compare the order of calls across both.
 */
#include "bullettime_fixture.hpp"

#include <gmock/gmock.h>

#include <set>

namespace bullettime::testing {
namespace {

using ::testing::ElementsAre;

/// A relay the kit knows only by its registered name.
class NamedDetector : public engine::Component {
public:
    static void declare(engine::Declaration<NamedDetector>&) {}
};

class PresetTest : public BulletTimeTest {
protected:
    // The base fixture has registered the kit's types by now, so the member initialisers can add
    // an ActionCamera before this body runs. NamedDetector does not derive from DetectorRelay and
    // can be found only through the name given here.
    PresetTest() {
        engine::register_type<NamedDetector>("bulletDetector");
        camera.transform().set_position({0, 2, -5});
    }

    RecordingPreset& preset(std::string name) {
        SceneObject& o = world.create_object(std::move(name));
        auto& p = o.add<RecordingPreset>();
        p.journal = &journal;
        return p;
    }

    SceneObject& camera = world.create_object("ActionCamera");
    ActionCamera& kit = camera.add<ActionCamera>();
};

TEST_F(PresetTest, BaseDoesNothingWhileTheSceneHasNoDetectorRelay) {
    RecordingPreset& p = preset("Follow");
    frames(1);  // started: links looked up, no relay among them
    SceneObject& deer = world.create_object("Deer");
    RecordingReceiver& head = zone("Head", {0, 0, 10}, {1, 1, 1}, &deer);
    SceneObject& bullet = world.create_object("Bullet");

    // The moments are called by hand, without a flight. The kit camera was found, so it is the
    // missing relay that keeps the flags false.
    p.FirstDetected(bullet, head, {0, 0, 9.5f});
    p.TargetDetected(bullet, head, {0, 0, 9.5f});
    p.TargetHited(bullet, head, {0, 0, 9.5f});
    EXPECT_EQ(p.kit_camera(), &kit);
    EXPECT_EQ(p.detector_relay(), nullptr);
    EXPECT_FALSE(kit.HasDetected);
    EXPECT_FALSE(kit.HasHit);
    EXPECT_FALSE(kit.LookAtObject);

    // A relay that arrives later counts only once the preset is initialised again.
    world.create_object("Detector").add<Relay>();
    p.FirstDetected(bullet, head, {0, 0, 9.5f});
    EXPECT_FALSE(kit.HasDetected);
    p.Initialise();
    p.FirstDetected(bullet, head, {0, 0, 9.5f});
    EXPECT_TRUE(kit.HasDetected);
    EXPECT_EQ(kit.LookAtObject.get(), &deer) << "it looks at the target's root";
    EXPECT_FALSE(kit.HasHit);
    // The point differs from the zone's position, which shows that HitPosition comes from the
    // argument.
    p.TargetHited(bullet, head, {1, 2, 3});
    EXPECT_TRUE(kit.HasHit);
    EXPECT_EQ(kit.HitPosition, (Vec3{1, 2, 3}));
}

TEST_F(PresetTest, ARelayIsFoundByItsInterfaceOrByItsRegisteredName) {
    for (bool by_name : {false, true}) {
        SCOPED_TRACE(by_name ? "by name" : "by interface");
        SceneObject& detector = world.create_object("Detector");
        // The cast gives both branches of the conditional one type, since NamedDetector and Relay
        // are unrelated below engine::Component.
        engine::Component& relay = by_name ? static_cast<engine::Component&>(detector.add<NamedDetector>())
                                           : detector.add<Relay>();
        RecordingPreset& p = preset("Preset");
        frames(1);
        EXPECT_EQ(p.detector_relay(), &relay);
        // Both objects go before the next pass, otherwise the lookup by name could find the first
        // pass's relay.
        world.destroy(detector);
        world.destroy(p.object());
        frames(1);
    }
}

TEST_F(PresetTest, ShootDoesNothingInTheBase) {
    // With a relay present, the untouched flags say something about Shoot itself and not about a
    // missing link.
    world.create_object("Detector").add<Relay>();
    CameraPreset& base = world.create_object("Base").add<CameraPreset>();
    frames(1);
    base.Shoot(world.create_object("Bullet"));
    EXPECT_FALSE(kit.HasDetected);
    EXPECT_FALSE(kit.InAction);
    EXPECT_FALSE(kit.LookAtObject);
}

TEST_F(PresetTest, TheBulletReportsEachMomentOnceToThePresetItWasHanded) {
    world.create_object("Detector").add<Relay>();
    RecordingPreset& chosen = preset("Cam");
    kit.Preset = &chosen;
    zone("Head", {0, 0, 100});
    frames(1);

    // At 200 m/s the bullet covers about 3.3 m a frame, so 50 frames carry it past the zone. The
    // unit box centred at z=100 has its near face at 99.5.
    Bullet& bullet = fire({0, 0, 0}, engine::axis::forward, 200);
    EXPECT_EQ(bullet.preset(), &chosen);
    EXPECT_EQ(kit.current_preset(), &chosen);
    frames(50);
    EXPECT_THAT(journal, ElementsAre("Cam.Shoot Bullet", "Cam.FirstDetected Head z=99.5",
                                     "Cam.TargetDetected Head z=99.5", "Head.OnHit",
                                     "Cam.TargetHited Head z=99.5"));
    EXPECT_TRUE(kit.HasDetected);
    EXPECT_TRUE(kit.HasHit);
}

TEST_F(PresetTest, SceneryAheadIsNoDetection) {
    RecordingPreset& chosen = preset("Cam");
    kit.Preset = &chosen;
    // The rock has no hit receiver and stands in front of the head. Its near face, 50 - 0.5 =
    // 49.5, is where the shot ends.
    box("Rock", {0, 0, 50});
    zone("Head", {0, 0, 100});
    frames(1);
    fire({0, 0, 0}, engine::axis::forward, 400);
    frames(30);
    EXPECT_THAT(journal, ElementsAre("Cam.Shoot Bullet", "end of shot at z=49.5"));
}

TEST_F(PresetTest, WithoutADesignerChoiceEachBulletGetsARandomPresetOfTheList) {
    RecordingPreset& a = preset("A");
    RecordingPreset& b = preset("B");
    RecordingPreset& c = preset("C");
    kit.Presets = {&a, nullptr, &b, &c};
    std::set<std::string> handed;
    // If the picks are even, the chance that 60 draws miss one given preset is (2/3)^60, about 3
    // in 10^11. The bullets stay disabled, so the preset is handed over on creation.
    for (int i = 0; i < 60; ++i) {
        Bullet& bullet = fire({0, 0, 0}, engine::axis::forward, 100, false);
        ASSERT_NE(bullet.preset(), nullptr);
        handed.insert(bullet.preset()->object().name());
        world.destroy(bullet.object());
    }
    EXPECT_EQ(handed, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(PresetTest, ABulletWithoutAKitCameraHasNoPreset) {
    // The references camera and kit must not be used after this.
    world.destroy(camera);
    frames(1);
    Bullet& bullet = fire({0, 0, 0}, engine::axis::forward, 100);
    EXPECT_EQ(bullet.preset(), nullptr);
    frames(5);
    EXPECT_TRUE(bullet.flying());
}

}  // namespace
}  // namespace bullettime::testing
