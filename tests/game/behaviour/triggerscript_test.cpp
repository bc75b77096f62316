/*
 * Checks what a trigger volume does when a body enters it, which depends on key words in the
 * object's name and on the body's tag. The fixture creates the targets in their idle state, with
 * sounds silent, objects hidden and animators off, and gives each trigger references to them, so
 * that a change shows which action ran. The table covers single names, combined names and
 * refusals; two further tests cover repeated entries and the delayed fall of a bridge piece.
 */
#include "behaviour_fixture.hpp"

#include <ostream>

namespace game::testing {
namespace {

using engine::Vec3;

class Triggers : public BehaviourFixture {
protected:
    Triggers() {
        // kAway is declared further down, but members with initialisers are set before the
        // constructor body runs, so it is ready here.
        player = &make_player(kAway);
        coin = &sound_source("CoinSound", "coin");
        checkpoint = &sound_source("CheckpointSound", "checkpoint");
        sparkle = &hidden("Sparkle");
        flag = &hidden("Flag");
        bridge = &object("Bridge").add<engine::Animator>();
        bridge->set_enabled(false);
        bridge_rail = &object("Rail", &bridge->object());
        lowering = &object("LoweringPlank").add<engine::Animator>();
        lowering->set_enabled(false);
        // Sits two levels below the animator, so enabling it from this reference requires a search
        // up through the parents.
        lowering_grip = &object("Grip", &object("Hinge", &lowering->object()));
        raising = &object("RaisingPlank").add<engine::Animator>();
        raising->set_enabled(false);
        fires = {&hidden("Fire1"), &hidden("Fire2")};
    }

    engine::AudioSource& sound_source(const std::string& name, const std::string& clip_name) {
        auto& source = object(name).add<engine::AudioSource>();
        source.set_clip(clip(clip_name, 5.0));
        return source;
    }
    // Starts inactive, so being active later proves that a trigger switched it on.
    engine::SceneObject& hidden(const std::string& name) {
        engine::SceneObject& o = object(name);
        o.set_active(false);
        return o;
    }
    /// A trigger volume named `name` at the origin with every reference set.
    triggerscript& trigger(const std::string& name) {
        engine::SceneObject& o = object(name);
        auto& box = o.add<engine::BoxCollider>();
        box.set_size({2, 2, 2});
        box.set_is_trigger(true);
        auto& script = o.add<triggerscript>();
        script.coinAudio = coin;
        script.checkpointClip = checkpoint;
        script.Hitparticle = sparkle;
        script.Hitparticle1 = flag;
        script.bridgeAnimator = bridge_rail;     // below the animator's object
        script.downPlank = lowering_grip;        // two levels below
        script.upPlank = &raising->object();     // the animator's object itself
        script.fireOpeners = {fires[0], fires[1]};
        return script;
    }
    // The tests check results straight after this call without stepping frames themselves, so they
    // rely on teleport to deliver the entry.
    void enter() { teleport(*player, {0, 0, 0}); }
    void leave() { teleport(*player, kAway); }

    const Vec3 kAway{0, 0, -30};
    engine::SceneObject* player = nullptr;
    engine::AudioSource* coin = nullptr;
    engine::AudioSource* checkpoint = nullptr;
    engine::SceneObject* sparkle = nullptr;
    engine::SceneObject* flag = nullptr;
    engine::Animator* bridge = nullptr;
    engine::SceneObject* bridge_rail = nullptr;
    engine::Animator* lowering = nullptr;
    engine::SceneObject* lowering_grip = nullptr;
    engine::Animator* raising = nullptr;
    std::vector<engine::SceneObject*> fires;
};

/// What one entry does, by the trigger's name and the entering body's tag.
struct Row {
    // The flags give the expected state after one entry; stays is false when the trigger's own
    // object is switched off by it.
    const char* name;
    const char* tag;
    bool coin, sparkle, checkpoint, flag, bridge, lowering, raising, fires, stays;
};

std::ostream& operator<<(std::ostream& out, const Row& r) { return out << r.name << " by " << r.tag; }

class KeyWords : public Triggers, public ::testing::WithParamInterface<Row> {};

// Key words match anywhere in the name and combine: default_Circle runs both the coin and the
// circle actions. Case matters, so Default_circle_goupplank_FireOpener_bridgeanimator does
// nothing. GoUpPlank enables the lowering animator as well as the raising one. An Enemy tag stops
// all of it, even under a name full of key words.
TEST_P(KeyWords, EveryKeyWordInTheNameRunsItsActions) {
    const Row& r = GetParam();
    triggerscript& script = trigger(r.name);
    // Changed before the entry, so the trigger sees the new tag when the body arrives.
    player->set_tag(r.tag);
    frames(1);
    enter();
    EXPECT_EQ(coin->is_playing(), r.coin);
    EXPECT_EQ(sparkle->active_self(), r.sparkle);
    EXPECT_EQ(checkpoint->is_playing(), r.checkpoint);
    EXPECT_EQ(flag->active_self(), r.flag);
    EXPECT_EQ(bridge->enabled(), r.bridge);
    EXPECT_EQ(lowering->enabled(), r.lowering);
    EXPECT_EQ(raising->enabled(), r.raising);
    EXPECT_EQ(fires[0]->active_self(), r.fires);
    EXPECT_EQ(fires[1]->active_self(), r.fires);
    EXPECT_EQ(script.object().active_self(), r.stays);
}

//                         coin   sparkle check  flag   bridge lower  raise  fires  stays
INSTANTIATE_TEST_SUITE_P(Names, KeyWords, ::testing::Values(
    Row{"Coin_default", "Player", true, true, false, false, false, false, false, false, false},
    Row{"Circle_7", "Player", false, false, true, true, false, false, false, false, false},
    Row{"default_Circle", "Player", true, true, true, true, false, false, false, false, false},
    Row{"bridgeAnimator", "Player", false, false, false, false, true, false, false, false, true},
    Row{"GoDownPlank", "Player", false, false, false, false, false, true, false, false, true},
    Row{"GoUpPlank", "Player", false, false, false, false, false, true, true, false, true},
    Row{"Cave_fireopener", "Player", false, false, false, false, false, false, false, true, true},
    Row{"OffsetTrue", "Player", false, false, false, false, false, false, false, false, false},
    Row{"OffsetFalse", "Player", false, false, false, false, false, false, false, false, false},
    Row{"GoUpPlank_fireopener_OffsetTrue", "Player", false, false, false, false, false, true, true, true, false},
    Row{"Default_circle_goupplank_FireOpener_bridgeanimator", "Player", false, false, false, false, false, false, false, false, true},
    Row{"default_Circle_GoUpPlank_fireopener", "Enemy", false, false, false, false, false, false, false, false, true}));

TEST_F(Triggers, ACollectedCoinIsSpentWhileOtherRowsFireOnEveryEntry) {
    trigger("Coin_default");
    triggerscript& plank = trigger("GoUpPlank");
    // The boxes reach 1 m from their centres, so the coin covers z from -1 to 1 and the plank 9 to
    // 11; no position used here touches both.
    plank.object().transform().set_position({0, 0, 10});
    frames(1);
    enter();
    leave();
    enter();
    // The first entry switched the coin's object off, so the second finds no trigger and starts no
    // sound.
    EXPECT_EQ(sounds().start_count("coin"), 1);

    teleport(*player, {0, 0, 10});
    // Turned off by hand, so that finding them on again can only come from the second entry.
    lowering->set_enabled(false);
    raising->set_enabled(false);
    // The body has to be outside before it can enter again.
    leave();
    teleport(*player, {0, 0, 10});
    EXPECT_TRUE(lowering->enabled());
    EXPECT_TRUE(raising->enabled());
}

TEST_F(Triggers, ABridgeStickLetsTheNearestBodyFallAFifthOfAGameSecondLater) {
    engine::SceneObject& piece = object("BridgePiece");
    piece.transform().set_position({0, 5, 0});
    piece.add<engine::BoxCollider>().set_size({1, 0.2f, 3});
    auto& body = piece.add<engine::Rigidbody>();
    body.set_is_kinematic(true);
    body.set_use_gravity(false);
    // The stick has no Rigidbody of its own, so the nearest one is on its parent, the piece.
    engine::SceneObject& stick = object("bridge_stick-triiger_3", &piece);
    // Brings the trigger from the piece's height of 5 down to the origin, where enter() puts the
    // player.
    stick.transform().set_local_position({0, -5, 0});
    auto& box = stick.add<engine::BoxCollider>();
    box.set_size({2, 2, 2});
    box.set_is_trigger(true);
    stick.add<triggerscript>();
    frames(1);

    // At half speed, 0.2 s of real time is just 0.1 s of game time. A delay counted in real time
    // would already have dropped the piece by the check at 0.17.
    world().time().set_time_scale(0.5);
    enter();
    const double entered = now();
    while (now() < entered + 0.17) frames(1);
    EXPECT_TRUE(body.is_kinematic());
    EXPECT_FLOAT_EQ(piece.transform().position().y, 5.0f);
    while (now() < entered + 0.21) frames(1);
    EXPECT_FALSE(body.is_kinematic());
    EXPECT_TRUE(body.use_gravity());
    // Free fall at 9.8 m/s² covers about 1.2 m in half a second, well past the 0.5 m required.
    game_seconds(0.5);
    EXPECT_LT(piece.transform().position().y, 4.5f) << "it falls under physics";
}

}  // namespace
}  // namespace game::testing
