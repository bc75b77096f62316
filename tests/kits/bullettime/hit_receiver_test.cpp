/*
 * Checks what a hit zone does when it is struck: which body it belongs to, the temporary sound
 * object it makes and the impact effect it places. Some tests call the receiver directly, others
 * fire a bullet at it and step the world. Temporary objects are counted by name shortly before and
 * shortly after their lifetime ends, so the waiting times are chosen to fall on either side of it.
 */
#include "bullettime_fixture.hpp"

#include "engine/audio/audio.hpp"

#include <gmock/gmock.h>

namespace bullettime::testing {
namespace {

using HitReceiverBase = BulletTimeTest;

// The name is copied into the reference before it is moved into the clip, so both carry it and a
// test can tell which clip was played. The tone is generated, so no sound file is needed.
SoundRef loaded_sound(std::string name) {
    SoundRef ref;
    ref.name = name;
    ref.asset = engine::SoundClip::tone(std::move(name), 440.0, 0.5);
    return ref;
}

TEST_F(HitReceiverBase, RootObjectDefaultsToTheRootOfItsOwnHierarchy) {
    SceneObject& lion = world.create_object("Lion");
    SceneObject& spine = world.create_object("Spine", &lion);
    // Heart sits two levels below Lion, so taking the direct parent would give Spine and fail.
    RecordingReceiver& heart = zone("Heart", {0, 0, 0}, {1, 1, 1}, &spine);
    EXPECT_EQ(heart.RootObject.get(), &lion);

    SceneObject& chosen = world.create_object("Chosen");
    SceneObject& other = world.create_object("Other");
    auto& set = other.add<RecordingReceiver>();
    EXPECT_EQ(set.RootObject.get(), &other);  // a root of its own
    // A designer-set body is kept: the field is set on the template before the copy is created.
    SceneObject& proto = world.templates().create_object("Zone");
    proto.add<RecordingReceiver>().RootObject = &chosen;
    SceneObject& copy = world.instantiate(proto, {0, 0, 0}, engine::kIdentity);
    EXPECT_EQ(copy.get<RecordingReceiver>()->RootObject.get(), &chosen);
}

TEST_F(HitReceiverBase, SoundHitCarriesTheSoundsAndGoesAfterThreeSecondsOfGameTime) {
    RecordingReceiver& zone_ = zone("Head", {0, 0, 0});
    zone_.Sounds = {loaded_sound("thud"), loaded_sound("crack")};
    // Half speed: three game seconds take six real ones.
    world.time().set_time_scale(0.5);
    zone_.AddAudio({4, 5, 6});

    SceneObject* sound = world.scene().find("SoundHit");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->transform().position(), (Vec3{4, 5, 6}));
    auto* carrier = sound->get<HitSound>();
    ASSERT_NE(carrier, nullptr);
    ASSERT_EQ(carrier->Sounds.size(), 2u);
    ASSERT_NE(carrier->played(), nullptr);
    EXPECT_THAT(carrier->played()->name(), ::testing::AnyOf("thud", "crack"));
    EXPECT_TRUE(sound->get<engine::AudioSource>()->is_playing());

    seconds(5.8);  // 2.9 s of game time
    EXPECT_EQ(count_named("SoundHit"), 1);
    // This makes 6.2 real seconds, or 3.1 s of game time at half speed, just past the three-second
    // lifetime.
    seconds(0.4);
    EXPECT_EQ(count_named("SoundHit"), 0);
}

TEST_F(HitReceiverBase, AddAudioWithoutSoundsStillMakesTheTemporaryObject) {
    zone("Head", {0, 0, 0}).AddAudio({0, 0, 0});
    EXPECT_EQ(count_named("SoundHit"), 1);
    seconds(3.1);
    EXPECT_EQ(count_named("SoundHit"), 0);
}

TEST_F(HitReceiverBase, OnHitPlacesTheImpactEffectFacingTheFlightTippedDown) {
    SceneObject& dust = world.templates().create_object("Dust");
    RecordingReceiver& wall = zone("Wall", {0, 0, 20}, {4, 4, 1});
    wall.DecayFX = engine::TemplateRef{&dust};
    wall.DecayDuration = 2.0f;
    box("Backstop", {0, 0, 40});
    fire({0, 0, 0}, engine::axis::forward, 300);
    // At 300 m/s a frame covers 5 m, so the wall's near face at z=19.5 is reached in the fourth
    // frame.
    frames(6);

    SceneObject* effect = world.scene().find("Dust");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(engine::distance(effect->transform().position(), Vec3{0, 0, 19.5f}), 0.0f, 1e-3f);
    const Vec3 facing = effect->transform().forward();
    // The flight direction (0, 0, 1) is lowered by 0.2 and normalised to about (0, -0.196, 0.981),
    // a tilt of roughly 11 degrees.
    const Vec3 expected = engine::normalized(Vec3{0, -0.2f, 1});
    EXPECT_NEAR(engine::distance(facing, expected), 0.0f, 1e-4f);

    // The effect is then about 1.8 s old, within its 2 s. The further 0.3 s takes it past the end.
    seconds(1.8);
    EXPECT_EQ(count_named("Dust"), 1);
    seconds(0.3);
    EXPECT_EQ(count_named("Dust"), 0);
}

TEST_F(HitReceiverBase, WithoutEffectsAHitLeavesNothingBehind) {
    zone("Head", {0, 0, 10});
    fire({0, 0, 0}, engine::axis::forward, 300);
    // Counted after firing, so the bullet is included and must still exist at the end for the
    // numbers to match.
    const std::size_t before = world.scene().object_count();
    frames(20);
    EXPECT_EQ(world.scene().object_count(), before);
}

}  // namespace
}  // namespace bullettime::testing
