/*
 * Puts a dog at the origin with a player 1.5 m in front of it, steps game time, and checks when
 * bites begin, when the bite volume is live, what a bite costs, and how the dog chases and turns.
 * The fixture wires the scene; a test then adjusts fields or moves the player before stepping. A
 * bite is seen through the animator's "Attack" trigger, which is cleared after each sighting so
 * that the next one marks a new bite. Rhythm and turning are measured in 1/32 s frames, the delays
 * within a bite in game seconds.
 */
#include "behaviour_fixture.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

using engine::Vec3;

/// Frames of 1/32 s: the bite count adds whole frames exactly, so the rhythm is exact.
constexpr double kExactFrame = 1.0 / 32.0;
/// The player inside the dog's stopping distance (2 m) and inside its bite volume.
const Vec3 kInBiteRange{0, 0, 1.5f};

class GuardDog : public BehaviourFixture {
protected:
    GuardDog() {
        hud = make_hud();
        player = &make_player(kInBiteRange);
        health = player->get<DamageCharacter>();
        engine::SceneObject& d = object("Dog");
        agent = &d.add<engine::NavAgent>();
        animator = &d.add<engine::Animator>();
        source = &d.add<engine::AudioSource>();
        dog = &d.add<PrisonDogcontroller>();
        engine::SceneObject& bite = object("Bite", &d);
        // The centre lies 0.8 m ahead of the dog, so a player 1.5 m ahead is 0.7 m from it
        // horizontally, inside the 1 m radius.
        bite.transform().set_local_position({0, 0.9f, 0.8f});
        volume = &bite.add<engine::CapsuleCollider>();
        volume->set_is_trigger(true);
        volume->set_radius(1.0f);
        volume->set_height(2.5f);
        // Damage comes from contact with this volume, so switching the collider on and off decides
        // when a bite can hurt.
        bite.add<damageGiver>();
        dog->enemycol = volume;
        dog->barksound = {"bark", clip("bark")};
        dog->attacksound = {"attack", clip("attack")};
    }

    /// Steps `n` frames of 1/32 s; returns the frames (counted from 1) in which a bite began.
    std::vector<int> exact_frames(int n) {
        std::vector<int> bites;
        for (int i = 1; i <= n; ++i) {
            world().step(kExactFrame);
            if (animator->is_trigger_set("Attack")) {
                bites.push_back(i);
                // Left set, the trigger would make the following frames count as bites too.
                animator->reset_trigger("Attack");
            }
        }
        return bites;
    }
    /// Steps 1/60 s frames until a bite begins; its game time.
    double until_bite(int limit = 600) {
        // The trigger is tested before stepping, so a bite already showing ends the loop at once.
        // 600 frames are 10 s, well above the longest punchRate used here, 3.
        for (int i = 0; i < limit && !animator->is_trigger_set("Attack"); ++i) frames(1);
        // Not fatal: if the limit runs out, the failure is recorded and the current time is still
        // returned.
        EXPECT_TRUE(animator->is_trigger_set("Attack"));
        animator->reset_trigger("Attack");
        return now();
    }
    // Stops on the first frame at or past the given time, so it may overshoot by up to one frame.
    // Callers stay 0.05 s, three frames, clear of the moment they test.
    void until(double game_time) {
        while (now() < game_time) frames(1);
    }

    Hud hud;
    engine::SceneObject* player = nullptr;
    DamageCharacter* health = nullptr;
    engine::NavAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    engine::AudioSource* source = nullptr;
    PrisonDogcontroller* dog = nullptr;
    engine::CapsuleCollider* volume = nullptr;
};

struct Rhythm {
    float punch_rate;
    int frames;
    std::vector<int> bites;
};

class BiteRhythm : public GuardDog, public ::testing::WithParamInterface<Rhythm> {};

// With punchRate 1 and 1/32 s frames, 32 frames bring the count to exactly 1, which is not more
// than 1: the 33rd passes it and the 34th bites, adding nothing. With 0, every second frame bites.
TEST_P(BiteRhythm, BitesComeOnceTheCountPassesTheRateAndTheBitingFrameAddsNothing) {
    dog->punchRate = GetParam().punch_rate;
    EXPECT_EQ(exact_frames(GetParam().frames), GetParam().bites);
    EXPECT_TRUE(dog->canPunch);
    EXPECT_FALSE(dog->punch) << "a started bite is no longer due";
}

// At rate 0.5, 16 frames bring the count to exactly 0.5, the 17th passes it and the 18th bites.
// The count then starts over, which puts the next bite at 36 and the one after at 54, beyond the
// 40 frames stepped.
INSTANTIATE_TEST_SUITE_P(Rates, BiteRhythm,
                         ::testing::Values(Rhythm{1.0f, 110, {34, 68, 102}},
                                           Rhythm{0.0f, 9, {2, 4, 6, 8}},
                                           Rhythm{0.5f, 40, {18, 36}}));

// Out of range the count pauses instead of clearing: 20 frames of 1/32 s give 0.625, and it must
// still read that after 10 frames away. Starting from zero, the bite would come on the 34th frame
// after the return, not the 14th.
TEST_F(GuardDog, LeavingBiteRangeKeepsTheCountSoTheNextBiteComesSooner) {
    dog->punchRate = 1.0f;
    EXPECT_TRUE(exact_frames(20).empty());
    EXPECT_FLOAT_EQ(dog->rate, 0.625f);

    player->transform().set_position({0, 0, 40});  // beyond the chase: the dog stays put
    EXPECT_TRUE(exact_frames(10).empty());
    EXPECT_FALSE(dog->canPunch);
    EXPECT_FLOAT_EQ(dog->rate, 0.625f);

    player->transform().set_position(kInBiteRange);
    // 12 frames bring 0.625 to exactly 1, the 13th passes it, the 14th bites.
    EXPECT_EQ(exact_frames(40), std::vector<int>{14});
}

TEST_F(GuardDog, ABiteStopsTheBarkLivesFromHalfASecondToOneAndAHalfAndHurtsThePlayerThenBarks) {
    // Three seconds between bites keep the next one out of the 1.55 s watched below.
    dog->punchRate = 3.0f;
    frames(1);
    // Starts a looping bark by hand, so that the bite has something to stop.
    source->set_clip(clip("bark"));
    source->loop = true;
    source->play();

    const double bite = until_bite();
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_FALSE(source->loop);
    const auto started = sounds().started();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back().clip, "attack");
    EXPECT_TRUE(started.back().one_shot);
    EXPECT_FLOAT_EQ(started.back().volume, 0.6f);
    EXPECT_EQ(sounds().start_count("attack"), 1);

    until(bite + 0.45);
    EXPECT_FALSE(volume->enabled());
    EXPECT_FLOAT_EQ(health->currentHealth, 100.0f) << "no bite while the volume is off";
    until(bite + 0.55);
    EXPECT_TRUE(volume->enabled());
    EXPECT_FLOAT_EQ(health->currentHealth, 90.0f) << "the bite volume is a contact damage volume";
    EXPECT_TRUE(hud.blood->active_self());

    until(bite + 1.45);
    EXPECT_TRUE(volume->enabled());
    until(bite + 1.55);
    EXPECT_FALSE(volume->enabled());
    // Compares the asset itself, so another clip of the same name would not pass.
    EXPECT_EQ(source->clip().get(), dog->barksound.asset.get());
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->is_playing());
    // The volume was live for about a second with the player inside it, yet the contact took 10
    // points once.
    EXPECT_FLOAT_EQ(health->currentHealth, 90.0f) << "one bite, one hurt";
}

TEST_F(GuardDog, OverManyBitesThePlayerIsHurtOncePerBiteAndOnlyWhileTheVolumeIsOn) {
    // Each bite is over after 1.5 s, so at this rate one volume window closes before the next bite
    // begins.
    dog->punchRate = 2.0f;
    volume->set_enabled(true);  // left on in the scene: the dog switches it off before play
    frames(1);
    EXPECT_FALSE(volume->enabled());

    int bites = 0;
    float last = health->currentHealth;
    while (now() < 12.0) {
        frames(1);
        if (animator->is_trigger_set("Attack")) {
            animator->reset_trigger("Attack");
            ++bites;
        }
        // Looking for a change after each single frame ties the loss of health to the state of the
        // volume in that same frame.
        if (health->currentHealth != last) {
            EXPECT_TRUE(volume->enabled()) << "hurt at " << now() << " with the volume off";
            last = health->currentHealth;
        }
    }
    ASSERT_GE(bites, 4);
    // The last bite may not have reached its live half yet.
    EXPECT_GE(100.0f - health->currentHealth, 10.0f * float(bites - 1));
    // Together the two bounds allow one unfinished bite: with five bites counted, the loss must be
    // 40 or 50.
    EXPECT_LE(100.0f - health->currentHealth, 10.0f * float(bites));
}

TEST_F(GuardDog, APlayerKilledByABiteFailsTheLevel) {
    // A bite costs 10 points, so the first one kills.
    health->TotalHealth = 10.0f;
    dog->punchRate = 1.0f;
    const double bite = until_bite();
    EXPECT_FALSE(hud.failed_panel->active_self());
    ASSERT_TRUE(frames_until([&] { return hud.failed_panel->active_self(); }, 60));
    EXPECT_GE(now(), bite + 0.5);
    EXPECT_TRUE(health->died());
}

TEST_F(GuardDog, ADeadDogStandsStillAndABiteUnderWayNeverGoesLive) {
    dog->punchRate = 1.0f;
    const double bite = until_bite();
    // Set right after the bite starts, before the half second that would switch the volume on.
    dog->dead = true;
    frames(1);
    EXPECT_FALSE(agent->enabled());
    EXPECT_TRUE(agent->is_stopped());
    // Three seconds cover the volume's window from 0.5 to 1.5 s, the bark that would follow it,
    // and the time of further bites at rate 1.
    until(bite + 3.0);
    EXPECT_FALSE(volume->enabled());
    EXPECT_FLOAT_EQ(health->currentHealth, 100.0f);
    EXPECT_FALSE(animator->is_trigger_set("Attack")) << "no more bites";
    EXPECT_FALSE(source->is_playing()) << "nor barking";
}

TEST_F(GuardDog, ChasesThePlayerInsideTheFollowDistanceAndDrivesItsRunningSpeed) {
    player->transform().set_position({0, 0, 12});
    // Switched off first, so that finding it enabled shows the dog turned it on for the chase.
    agent->set_enabled(false);
    frames(1);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FLOAT_EQ(agent->stopping_distance(), 2.0f);
    EXPECT_EQ(agent->destination(), Vec3(0, 0, 12));
    EXPECT_FALSE(dog->canPunch);

    frames(20);
    // The dog reads the speed its agent reached by the end of the frame before.
    const float reached = engine::length(agent->velocity()) / agent->speed();
    frames(1);
    const float speed = animator->get_float("speed");
    // The animator gets speed as a fraction of the agent's top speed, hence the upper bound of 1
    // plus a little rounding.
    EXPECT_FLOAT_EQ(speed, reached);
    EXPECT_GT(speed, 0.1f);
    EXPECT_LE(speed, 1.001f);

    const bool reached_player = frames_until([&] { return dog->canPunch; }, 600);
    EXPECT_TRUE(reached_player) << "it stopped " << dog->distance << " m away";
    EXPECT_NEAR(dog->distance, 2.0f, 0.3f);
}

// The distance is still measured out here; the agent simply stays off. Together with the 12 m
// chase above, this places the follow distance between 12 and 25 m.
TEST_F(GuardDog, APlayerBeyondTheFollowDistanceIsNotChased) {
    player->transform().set_position({0, 0, 25});
    agent->set_enabled(false);
    frames(30);
    EXPECT_FALSE(agent->enabled());
    EXPECT_EQ(dog->object().transform().position(), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(dog->distance, 25.0f);
}

// From yaw 170 to a player at yaw 270 (the same as -90), the short way is +100 degrees, so one
// frame gives 170 + 18.75 = 188.75. Going the long way would lower the yaw instead.
TEST_F(GuardDog, FacesThePlayerByTheShorterWayAtSixTimesTheFrameTime) {
    struct Case {
        Vec3 start;  // pitch, yaw, roll
        Vec3 player;
        float yaw;
    };
    // One frame of 1/32 s moves the yaw 6/32 of the way.
    const Case cases[] = {
        {{0, 0, 0}, {1.5f, 0, 0}, 90.0f * 0.1875f},
        {{0, 170, 0}, {-1.5f, 0, 0}, 170.0f + 100.0f * 0.1875f},
        {{0, -170, 0}, {0, 0, 1.5f}, -170.0f + 170.0f * 0.1875f},
        {{5, 0, 3}, {1.0f, 0, -1.0f}, 135.0f * 0.1875f},
    };
    // Keeps the agent from turning the dog, so the measured yaw comes from the controller.
    agent->set_update_rotation(false);
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from yaw " << c.start.y);
        dog->object().transform().set_euler_angles(c.start);
        player->transform().set_position(c.player);
        world().step(kExactFrame);
        const Vec3 now_at = dog->object().transform().euler_angles();
        // Compares around the circle, so 188.75 and -171.25 count as the same heading.
        EXPECT_NEAR(engine::delta_angle(c.yaw, now_at.y), 0.0f, 0.01f);
        EXPECT_NEAR(engine::delta_angle(c.start.x, now_at.x), 0.0f, 0.01f) << "pitch stays";
        EXPECT_NEAR(engine::delta_angle(c.start.z, now_at.z), 0.0f, 0.01f) << "roll stays";
        EXPECT_NEAR(engine::delta_angle(dog->YPrevAngle, now_at.y), 0.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace game::testing
