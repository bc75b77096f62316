/*
 * Checks when civilians, fleeing targets and companions start to run, and when a target leaving
 * its zone fails the level. People are built with their moving parts switched off; a test then
 * brings the player into a trigger volume, kills the target or calls the run directly, and steps
 * frames. Whether someone runs is read from the animator flag, the agent and `Nav_Move` together,
 * and the end of the level from the HUD panels, the text and the time scale.
 */
#include "behaviour_fixture.hpp"

namespace game::testing {
namespace {

using engine::Vec3;

/// A character as scenes place it: agent and `Nav_Move` switched off, an animator, a goal, and
/// a trigger volume around it that the player's body enters.
struct Person {
    engine::SceneObject* root = nullptr;
    engine::NavAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    Nav_Move* move = nullptr;
    engine::SceneObject* goal = nullptr;

    // Running needs all three parts on and idle all three off, so a half-started person is neither
    // and fails both checks.
    bool running() const { return animator->get_bool("Run") && agent->enabled() && move->enabled(); }
    bool idle() const { return !animator->get_bool("Run") && !agent->enabled() && !move->enabled(); }
};

class People : public BehaviourFixture {
protected:
    People() {
        hud = make_hud();
        // Members are initialised before this body runs, so `kAway` is ready although it is
        // declared further down. It keeps the player clear of the volumes until a test calls
        // `enter`.
        player = &make_player(kAway);
    }

    Person person(const std::string& name, Vec3 at, Vec3 goal_offset = {20, 0, 0}) {
        // Created as a scene load creates them: every field set, `Nav_Move` never enabled.
        const auto batch = world().batch_creation();
        Person p;
        p.root = &object(name);
        p.root->transform().set_position(at);
        p.agent = &p.root->add<engine::NavAgent>();
        p.agent->set_enabled(false);
        p.animator = &p.root->add<engine::Animator>();
        p.goal = &object(name + "Goal");
        p.goal->transform().set_position(at + goal_offset);
        p.move = &p.root->add<Nav_Move>();
        p.move->goal = p.goal;
        p.move->set_enabled(false);
        auto& volume = p.root->add<engine::SphereCollider>();
        volume.set_radius(2.0f);
        volume.set_is_trigger(true);
        return p;
    }
    /// A bystander with a civilian hit receiver on its chest.
    Person civilian(const std::string& name, Vec3 at) {
        // Held for the whole function: the batch inside `person` ends when it returns, and the run
        // component and the chest zone are still to come.
        const auto batch = world().batch_creation();
        Person p = person(name, at);
        p.root->add<Civilian_run_AI>();
        engine::SceneObject& chest = object("Chest", p.root);
        chest.transform().set_local_position({0, 1.4f, 0});
        add_zone<Hit_Civilian>(chest, {0.3f, 0.3f, 0.3f});
        return p;
    }
    // Calls the hit receiver directly, with no bullet in flight. Use it only on someone built by
    // `civilian`, as the others have no "Chest" child.
    void shoot(const Person& p) {
        auto* zone = p.root->find_child("Chest")->get<Hit_Civilian>();
        zone->OnHit(hit_on(zone->object(), p.root->transform().position()), still_bullet({0, 1, -50}, 10));
    }
    /// A fleeing target whose body meets other triggers (it rides a kinematic body).
    Person target(const std::string& name, Vec3 at, Vec3 goal_offset = {20, 0, 0}) {
        const auto batch = world().batch_creation();
        Person p = person(name, at, goal_offset);
        p.root->add<engine::Rigidbody>().set_is_kinematic(true);
        p.root->add<Charactor_Run_AI>();
        return p;
    }
    // Half a unit from the centre is well inside the volume's radius of 2, and `teleport` steps
    // far enough for the contact to be found before this returns.
    void enter(const Person& p) { teleport(*player, p.root->transform().position() + Vec3{0, 0, 0.5f}); }
    // Stops at the first frame that reaches the time, so it can overshoot by part of a frame; the
    // time checks in the tests leave room for that. The game clock must be running or the loop
    // does not end.
    void until(double game_time) {
        while (now() < game_time) frames(1);
    }

    const Vec3 kAway{0, 0, -50};
    Hud hud;
    engine::SceneObject* player = nullptr;
};

TEST_F(People, ABystanderRunsHalfAGameSecondAfterThePlayerEntersItsVolume) {
    Person walker = civilian("Walker", {0, 0, 0});
    frames(1);
    world().time().set_time_scale(0.5);  // the delay is game time
    enter(walker);
    // Read after the two frames of `teleport`, which at half speed last 1/60 s of game time. The
    // run is therefore due about 0.48 to 0.5 after this moment, between the checks at 0.45 and
    // 0.51.
    const double entered = now();
    until(entered + 0.45);
    EXPECT_TRUE(walker.idle());
    until(entered + 0.51);
    EXPECT_TRUE(walker.running());
    EXPECT_EQ(walker.agent->destination(), walker.goal->transform().position());
}

TEST_F(People, TheRunStartsTheAgentBeforeItsGoalIsSentSoThePathIsPlannedAtOnce) {
    Person walker = civilian("Walker", {0, 0, 0});
    frames(1);
    walker.root->get<Civilian_run_AI>()->Running();
    EXPECT_TRUE(walker.running());
    // No frame is stepped after `Running`, so the path must have been planned inside that call.
    EXPECT_TRUE(walker.agent->has_path());
    EXPECT_EQ(walker.agent->destination(), Vec3(20, 0, 0));
}

TEST_F(People, AfterACivilianIsShotThePlayersEntryStartsNoRun) {
    Person shot = civilian("Shot", {10, 0, 0});
    Person bystander = civilian("Bystander", {0, 0, 0});
    frames(1);
    shoot(shot);
    enter(bystander);
    game_seconds(1.0);
    EXPECT_TRUE(bystander.idle());
    // The entry does not even queue a run, which is stricter than a queued run that does nothing
    // when due.
    EXPECT_FALSE(bystander.root->get<Civilian_run_AI>()->is_scheduled("Running"));
}

TEST_F(People, ARunDueBeforeAHitDoesNotStartTheFrozenCivilian) {
    Person walker = civilian("Walker", {0, 0, 0});
    frames(1);
    enter(walker);
    game_seconds(0.2);
    // The half-second delay is still pending at 0.2. The next 0.6 carries the clock past the due
    // time, so the run has had its chance to start.
    shoot(walker);
    game_seconds(0.6);
    EXPECT_FALSE(walker.animator->get_bool("Run"));
    EXPECT_FALSE(walker.move->enabled());
    EXPECT_FALSE(walker.agent->enabled());
}

TEST_F(People, TheFrameAfterTheTargetsKillEveryCivilianRunsUnlessAHitSwitchedItsRunOff) {
    Person first = civilian("First", {0, 0, 10});
    Person second = civilian("Second", {10, 0, 10});
    Person shot = civilian("Shot", {-10, 0, 10});
    Body deer = make_body("Deer", {0, 0, 40});
    make_kill_camera();
    frames(1);
    // The player stays away throughout, so the kill alone can start the runs. This hit switches
    // off the run of one civilian beforehand.
    shoot(shot);
    frames(1);

    deer.damage->Dead(0);
    EXPECT_TRUE(DamageManager::isDead);
    // The flag is set inside `Dead`, but the civilians react to it only when the next frame is
    // stepped.
    EXPECT_TRUE(first.idle());
    frames(1);
    for (const Person* p : {&first, &second}) {
        SCOPED_TRACE(p->root->name());
        EXPECT_TRUE(p->animator->get_bool("Run"));
        EXPECT_TRUE(p->move->enabled());
    }
    EXPECT_FALSE(shot.animator->get_bool("Run"));
    EXPECT_FALSE(shot.move->enabled());
    EXPECT_FALSE(shot.root->get<Civilian_run_AI>()->enabled());
}

TEST_F(People, TheRunGoesWhereTheGoalWasWhenItBeganAndGetsThere) {
    Person walker = civilian("Walker", {0, 0, 0});
    frames(1);
    walker.root->get<Civilian_run_AI>()->Running();
    walker.goal->transform().set_position({-20, 0, 0});
    // Switching `Nav_Move` off and on again must not read the goal's new position either.
    walker.move->set_enabled(false);
    walker.move->set_enabled(true);
    EXPECT_EQ(walker.agent->destination(), Vec3(20, 0, 0)) << "a moving goal is not followed";
    // 1200 frames are 20 seconds, for a goal 20 units away.
    ASSERT_TRUE(frames_until([&] { return walker.agent->has_arrived(); }, 1200));
    EXPECT_LT(engine::distance(walker.root->transform().position(), {20, 0, 0}), 0.15f)
        << "on the mesh surface, a little above the goal";
}

TEST_F(People, AFleeingTargetRunsAtOnceWhenThePlayerEnters) {
    Person fugitive = target("Fugitive", {0, 0, 0});
    frames(1);
    enter(fugitive);
    // Only the two frames of `enter` have passed, far less than the half second a bystander waits.
    EXPECT_TRUE(fugitive.running());
    EXPECT_FALSE(fugitive.animator->get_bool("Walk"));
    fugitive.root->get<Charactor_Run_AI>()->Walking();
    EXPECT_TRUE(fugitive.animator->get_bool("Walk"));
}

TEST_F(People, ACompanionRunsAFifthOfAGameSecondAfterItsLeaderAndNeverWithoutIt) {
    Person leader = target("Leader", {0, 0, 0});
    Person idle_leader = target("IdleLeader", {-30, 0, 30});
    // About 4.24 from its leader, so their volumes of radius 2 do not touch and the player's entry
    // there is no entry here. The same spacing separates the waiting pair.
    Person follower = person("Follower", {3, 0, -3});
    Person waiting = person("Waiting", {-27, 0, 27});
    Person alone = person("Alone", {20, 0, 20});
    follower.root->add<Women_run>().Enemy = leader.root;
    waiting.root->add<Women_run>().Enemy = idle_leader.root;
    alone.root->add<Women_run>();
    frames(1);

    enter(leader);
    ASSERT_TRUE(leader.running());
    // Up to two frames, 1/30 s, after the leader set off. The companion is then due about 0.17 to
    // 0.2 later, between the checks at 0.15 and 0.25.
    const double led = now();
    until(led + 0.15);
    EXPECT_TRUE(follower.idle());
    until(led + 0.25);
    EXPECT_TRUE(follower.running());
    EXPECT_EQ(follower.agent->destination(), follower.goal->transform().position());

    game_seconds(3.0);
    EXPECT_TRUE(waiting.idle()) << "its leader never ran";
    EXPECT_TRUE(alone.idle()) << "it follows no one";
}

/// A target standing in the zone it must not leave (a collider tagged "Fail").
class Escape : public People {
protected:
    Escape() {
        fugitive = target("Fugitive", {0, 0, 0}, {30, 0, 0});
        engine::SceneObject& zone = object("Compound");
        zone.set_tag("Fail");
        zone.transform().set_position({0, 1, 0});
        auto& box = zone.add<engine::BoxCollider>();
        // The box reaches from -4 to 4 along x, and the target's goal at x 30 leads it out through
        // that side.
        box.set_size({8, 4, 8});
        box.set_is_trigger(true);
        frames(1);
    }
    /// Sends the target running and steps until it is out of the zone.
    void let_it_escape() {
        enter(fugitive);
        // The run has already begun and does not need the player to stay.
        player->transform().set_position(kAway);
        // The zone ends at x 4 and the target's own volume has a radius of 2, so past 6 the two no
        // longer overlap. A failure here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(frames_until([&] { return fugitive.root->transform().position().x > 6.0f; }, 600));
        // Two more frames contain at least one physics step, in which the end of the contact is
        // found.
        frames(2);
    }
    Person fugitive;
};

TEST_F(Escape, LeavingTheZoneFailsTheLevelWithTheEscapeText) {
    let_it_escape();
    EXPECT_TRUE(hud.failed_panel->active_self());
    EXPECT_EQ(hud.failed_text->text(), "Target Got away\u2026");
    EXPECT_DOUBLE_EQ(scale(), GamePlay_UI_Handler::kFailedTimeScale);
}

// Killing the target inside the zone takes it out of play: the zone hears the contact end, the
// target does not, so a kill is never taken for an escape.
TEST_F(Escape, ATargetKilledInsideTheZoneHasNotGotAway) {
    auto& body = fugitive.root->add<DamageManager>();
    body.deadbody.push_back({&dead_body("FugitiveDead0")});
    make_kill_camera();
    frames(1);
    body.Dead(0);
    frames(3);
    // At full speed the wait below takes 60 frames for each game second, and it is long enough for
    // the success panel to appear and for a wrong failure to show up.
    world().time().set_time_scale(1.0);
    game_seconds(3.5);
    EXPECT_FALSE(hud.failed_panel->active_self());
    EXPECT_TRUE(hud.success_panel->active_self());
}

/// How the level ended before the target got away.
enum class Ending { success_panel, civilian_failure };

// Runs the same escape once for each way the level can already have ended.
class LateEscape : public Escape, public ::testing::WithParamInterface<Ending> {};

TEST_P(LateEscape, DecidesNothingAndLeavesTheTextAsItWas) {
    // A new `Ending` needs its own branch here as well as a value in the list below, since the
    // else treats anything else as a civilian failure.
    if (GetParam() == Ending::success_panel) {
        hud.handler->Level_Completed();
    } else {
        hud.handler->Level_Failed();
        hud.failed_text->set_text(kCivilianFailText);
    }
    // Text and panel state are noted before the escape, so the same comparisons serve both
    // endings.
    const std::string text = hud.failed_text->text();
    const bool failed_shown = hud.failed_panel->active_self();
    world().time().set_time_scale(1.0);  // so the target can still run
    engine::log::Capture log;
    let_it_escape();
    EXPECT_EQ(hud.success_panel->active_self(), GetParam() == Ending::success_panel);
    EXPECT_EQ(hud.failed_panel->active_self(), failed_shown);
    EXPECT_EQ(hud.failed_text->text(), text);
    // The scale was put back to 1 before the escape, so a second failure would show as
    // `kFailedTimeScale`.
    EXPECT_DOUBLE_EQ(scale(), 1.0) << "the time scale is not set again";
    EXPECT_TRUE(log.contains("got away after the level ended"));
}

INSTANTIATE_TEST_SUITE_P(Endings, LateEscape,
                         ::testing::Values(Ending::success_panel, Ending::civilian_failure));

}  // namespace
}  // namespace game::testing
