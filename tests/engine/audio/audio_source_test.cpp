/*
 * Drives AudioSource components through a World whose Audio subsystem plays into a headless
 * backend, and checks both the source's own state and the events the backend recorded. The fixture
 * sets up the world, one source on the object "Gun" and two tone clips of 1 s and 0.5 s; tests
 * then pass time with steps(), a quarter second per frame. The two AudioTest cases do without the
 * fixture and use the shared sound_library(), which they clear before adding clips.
 */
#include "engine/audio/audio.hpp"
#include "engine/data/data.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Quarter-second frames keep sums of real time exact.
constexpr double kQuarter = 0.25;

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        // The frame-time cap must stay above kQuarter, or a step would advance less than a quarter
        // second and the step counts in the tests would no longer match the clip lengths.
        world.time().set_max_frame_time(1.0);
        world.add_subsystem<Audio>();
        source = &world.create_object("Gun").add<AudioSource>();
        // Borrowed from the Audio subsystem, so it is good only while the world lives.
        recorder = world.service<Audio>().recorder();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kQuarter);
    }
    World world;
    AudioSource* source = nullptr;
    HeadlessAudioBackend* recorder = nullptr;
    std::shared_ptr<SoundClip> shot = SoundClip::tone("SoundGunFire", 440, 1.0, 8000);
    std::shared_ptr<SoundClip> bolt = SoundClip::tone("SoundBoltStart", 220, 0.5, 8000);
};

TEST_F(AudioSourceTest, PlayingEndsAfterTheClipLengthInRealTimeAtItsPitch) {
    ASSERT_NE(recorder, nullptr);
    source->set_clip(shot);
    source->play();
    EXPECT_TRUE(source->is_playing());
    steps(3);  // started between frames: it plays from the next frame on
    EXPECT_TRUE(source->is_playing());
    steps(1);
    EXPECT_FALSE(source->is_playing());

    world.time().set_time_scale(0.01);  // slow motion does not stretch sound: pitch does
    source->set_pitch(0.5f);
    source->play();
    // Seven frames at pitch 0.5 advance 7 * 0.25 * 0.5 = 0.875 s into the 1 s clip, and the eighth
    // reaches its end. If the time scale counted, the position would be only 0.00875.
    steps(7);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->playback_position(), 0.875, 1e-9);
    steps(1);
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(recorder->start_count("SoundGunFire"), 2);
}

TEST_F(AudioSourceTest, ALoopingClipWrapsUntilStopped) {
    source->set_clip(bolt);
    source->loop = true;
    source->play();
    // 1.75 s of play wraps the 0.5 s clip three times (1.5 s) and leaves the position at 0.25.
    steps(7);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->playback_position(), 0.25, 1e-9);
    source->stop();
    EXPECT_FALSE(source->is_playing());
    ASSERT_EQ(recorder->events().back().kind, HeadlessAudioBackend::Kind::stop);
    EXPECT_TRUE(recorder->started().front().loop);
}

TEST_F(AudioSourceTest, OneShotsPlayAlongsideWithoutTakingTheClip) {
    source->set_clip(shot);
    source->set_volume(0.8f);
    source->play();
    source->play_one_shot(bolt, 0.5f);
    source->play_one_shot(bolt);
    EXPECT_EQ(source->clip(), shot);
    const auto started = recorder->started();
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[1].clip, "SoundBoltStart");
    EXPECT_TRUE(started[1].one_shot);
    // A one-shot plays at the source volume times its own scale: 0.8 * 0.5 = 0.4. Without a scale
    // it keeps the full 0.8.
    EXPECT_FLOAT_EQ(started[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(started[2].volume, 0.8f);
    EXPECT_EQ(started[1].source, "Gun");
    steps(3);
    EXPECT_EQ(world.service<Audio>().voice_count(), 1u);  // the half-second shots have ended
    source->mute = true;
    // A muted source still starts the shot, at volume 0. Were it skipped, the last start would be
    // the earlier one at 0.8.
    source->play_one_shot(bolt);
    EXPECT_FLOAT_EQ(recorder->started().back().volume, 0.0f);
}

TEST_F(AudioSourceTest, TheGlobalPauseHoldsPlayingSoundsAndBlocksNewOnes) {
    source->set_clip(shot);
    source->play();
    steps(2);
    world.service<Audio>().set_paused(true);
    // Ten frames are 2.5 s, longer than the whole clip, yet the position must stay at the 0.5 s
    // reached before the pause.
    steps(10);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->playback_position(), 0.5, 1e-9);

    AudioSource& click = world.create_object("ButtonClickSound").add<AudioSource>();
    click.set_clip(bolt);
    click.play();
    click.play_one_shot(bolt);
    source->play_one_shot(bolt);
    EXPECT_FALSE(click.is_playing());
    EXPECT_EQ(recorder->start_count("SoundBoltStart"), 0);

    world.service<Audio>().set_paused(false);
    // Play goes on from 0.5 s: this frame reaches 0.75 and the next one the end at 1.0.
    steps(1);
    EXPECT_TRUE(source->is_playing());
    steps(1);
    EXPECT_FALSE(source->is_playing());
    click.play();
    EXPECT_TRUE(click.is_playing());
    using Kind = HeadlessAudioBackend::Kind;
    int pauses = 0, resumes = 0;
    // Each comparison adds 0 or 1. The ten paused frames must not send the pause to the backend
    // again.
    for (const auto& e : recorder->events()) {
        pauses += e.kind == Kind::pause;
        resumes += e.kind == Kind::resume;
    }
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
}

TEST_F(AudioSourceTest, SoundsStopWithTheirSource) {
    source->set_clip(shot);
    source->play();
    source->set_enabled(false);
    EXPECT_FALSE(source->is_playing());
    source->set_enabled(true);
    source->play();
    source->object().set_active(false);
    EXPECT_EQ(world.service<Audio>().voice_count(), 0u);
    source->object().set_active(true);
    source->play();
    // Destruction takes effect at the end of a frame, hence the step before the voices are
    // counted.
    world.destroy(source->object());
    steps(1);
    EXPECT_EQ(world.service<Audio>().voice_count(), 0u);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    source->set_clip(shot);
    source->loop = true;
    source->play();
    // The clip loops and no frame passes, so only the clip change can have ended it.
    source->set_clip(nullptr);
    EXPECT_FALSE(source->is_playing());
    source->play();  // nothing to play
    EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioSourceTest, PlayOnEnableStartsWithTheObject) {
    SceneObject& dog = world.create_object("PrisonDog");
    // Inactive while it is set up: on an active object add() enables the component at once, before
    // the clip and play_on_enable are in place.
    dog.set_active(false);
    AudioSource& bark = dog.add<AudioSource>();
    bark.set_clip(bolt);
    bark.play_on_enable = true;
    dog.set_active(true);
    EXPECT_TRUE(bark.is_playing());
}

TEST_F(AudioSourceTest, VolumeAndPitchStayInRange) {
    struct Case {
        // One input goes to both setters. Volume is held to 0..1 and pitch to 0..kMaxPitch; NaN,
        // which no plain comparison would clamp, becomes volume 0 and pitch 1.
        float set, volume, pitch;
    } cases[] = {{2, 1, 2}, {-1, 0, 0}, {9, 1, AudioSource::kMaxPitch}, {std::nanf(""), 0, 1}};
    for (const Case& c : cases) {
        source->set_volume(c.set);
        source->set_pitch(c.set);
        EXPECT_FLOAT_EQ(source->volume(), c.volume) << c.set;
        EXPECT_FLOAT_EQ(source->pitch(), c.pitch) << c.set;
    }
}

TEST(AudioTest, ClipsAreFoundByName) {
    SoundLibrary& library = sound_library();
    library.clear();
    library.add(SoundClip::silence("barksound", 0.1));
    EXPECT_EQ(library.find("barksound")->name(), "barksound");
    EXPECT_EQ(library.find("attacksound"), nullptr);
    EXPECT_NEAR(SoundClip::tone("beep", 1000, 0.5, 44100)->length(), 0.5, 1e-9);
    // An absurd length is cut to kMaxSeconds.
    EXPECT_NEAR(SoundClip::tone("long", 1000, 1e9, 8000)->length(), SoundClip::kMaxSeconds, 1e-9);
}

TEST(AudioTest, SceneFilesNameClipsFromTheLibrary) {
    // The lookup of "AudioSource" by name below depends on this registration.
    register_audio_types();
    sound_library().clear();
    sound_library().add(SoundClip::silence("hitsound", 0.2));
    World world;
    world.add_subsystem<Audio>();
    AudioSource& source = world.create_object("Player").add<AudioSource>();
    const TypeInfo* type = TypeRegistry::current().find("AudioSource");
    ASSERT_NE(type, nullptr);
    std::string error;
    // The field takes a clip's name and looks it up in the library, so the clip has to be added
    // before the field is set.
    ASSERT_TRUE(type->field("clip")->set(source, Value{std::string("hitsound")}, error)) << error;
    EXPECT_EQ(source.clip(), sound_library().find("hitsound"));
    // Setting the field by reflection keeps the same limit as set_pitch(): 7 ends as kMaxPitch.
    ASSERT_TRUE(type->field("pitch")->set(source, Value{7.0f}, error)) << error;
    EXPECT_FLOAT_EQ(source.pitch(), AudioSource::kMaxPitch);
    EXPECT_TRUE(call_operation(source, "Play"));
    EXPECT_TRUE(source.is_playing());
}

}  // namespace
}  // namespace engine
