/*
 * Drives ObjectiveHandler through the objectives of a level and checks scene, clock, kill counter,
 * fade and messages after each step. InitObjeiveMech begins the first objective of the current
 * level. Progressed moves the index on and, unless that was the last objective, starts a fade;
 * once the screen is covered, the old objective's objects are swapped for the new ones. Some
 * levels add messages, fixed steps or a delayed extra advance. Fades and delays run on game time,
 * so the tests count frames at 60 per second and depend on the time scale.
 */
#include "engine/render/render.hpp"
#include "game/mission/mission.hpp"
#include "tests/game/game_fixture.hpp"

namespace game::testing {
namespace {

class Objectives : public GameFixture {
protected:
    Objectives() {
        clock = &object("Clock").add<Timer>();
        // At scale 1, 60 frames make one second of game time, which the frame counts in the tests
        // rely on.
        world().time().set_time_scale(1.0);
        fader_object = &object("Fader");
        fader = &fader_object->add<engine::UiImage>();
        // Clear and inactive is the resting state, to which a finished fade returns.
        fader->color.a = 0.0f;
        fader_object->set_active(false);
        counter = &object("KillCounter").add<engine::Text>();
        message_box = &object("MessageBox");
        // The text sits in a child of the box. The handler is given the text, but it is the box
        // that opens and closes.
        message = &object("Message", message_box).add<engine::Text>();
        message_box->set_active(false);
    }

    ObjectiveHandler& make_handler(std::vector<Level> levels) {
        auto& h = object("ObjectiveHandler").add<ObjectiveHandler>();
        h.AllObjectives = std::move(levels);
        h.killedEnemies = counter;
        h.toFade = fader;
        h.lastcheckpointtext = message;
        frames(1);  // started
        return h;
    }

    /// An objective of `type` with `n` placed objects (switched off in the scene), all removable.
    Objective placed(ObjectiveTypes type, int n, const std::string& prefix) {
        Objective o;
        o.type = type;
        for (int i = 0; i < n; ++i) {
            auto& thing = object(prefix + std::to_string(i));
            thing.set_active(false);
            // Without a Prefab, AObject itself is switched on and off; with one, it just marks
            // where the copy goes.
            o.AsociatedObjects.push_back(
                {.DisableOnNext = true, .Prefab = {}, .AObject = &thing, .Instanced = {}});
        }
        return o;
    }

    static std::vector<Level> levels_with(const std::vector<Objective>& all, int count = 16) {
        // The levels get their own copies of the records, but these point to the same scene
        // objects. A copy made from a Prefab is recorded in Instanced of the level that was
        // played.
        return std::vector<Level>(
            static_cast<std::size_t>(count),
            Level{.SwitchPlayer = false, .PositionRef = {}, .Name = "", .All = all});
    }

    engine::SceneObject& found(const std::string& name) {
        // The second argument includes inactive objects, which a plain search by name would miss.
        engine::SceneObject* o = world().scene().find(name, true);
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns a reference.
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }

    Timer* clock = nullptr;
    engine::SceneObject* fader_object = nullptr;
    engine::UiImage* fader = nullptr;
    engine::Text* counter = nullptr;
    engine::SceneObject* message_box = nullptr;
    engine::Text* message = nullptr;
};

TEST_F(Objectives, StartingAKillObjectiveCountsItsEnemiesAndSetsTheClockByLevelBand) {
    // Four enemies get 80 seconds each up to level 5, 60 from level 6 to 10 and 40 from level 11
    // on, so level 8 gives 4 * 60 = 240. The pairs cover both sides of the two borders, 5 to 6 and
    // 10 to 11.
    const std::pair<int, float> bands[] = {{0, 320},  {3, 320},  {5, 320},  {6, 240}, {8, 240},
                                           {10, 240}, {11, 160}, {12, 160}, {15, 160}};
    auto& h = make_handler(levels_with({placed(ObjectiveTypes::Kill, 4, "Enemy")}));
    for (auto [level, seconds] : bands) {
        GlobalScripts::CurrLevelIndex = level;
        // One handler serves the whole loop: the call reads CurrLevelIndex again and restarts the
        // counts.
        h.InitObjeiveMech();
        EXPECT_EQ(h.currentLevel, level);
        EXPECT_EQ(h.Enemies, 4);
        EXPECT_EQ(h.TotalEnemies, 4);
        EXPECT_EQ(counter->text(), "0/4");
        EXPECT_EQ(clock->time, seconds) << "level " << level;
    }
    EXPECT_TRUE(h.Started);
    EXPECT_TRUE(found("Enemy3").active_self());
}

TEST_F(Objectives, EnemyKillsCountUpPastTheTotal) {
    GlobalScripts::CurrLevelIndex = 3;
    auto& h = make_handler(levels_with({placed(ObjectiveTypes::Kill, 4, "Enemy")}));
    h.InitObjeiveMech();
    h.EnemyKilled();
    h.EnemyKilled();
    EXPECT_EQ(counter->text(), "2/4");
    EXPECT_EQ(h.Enemies, 2);
    EXPECT_EQ(h.Progress, 0);  // a kill never advances the objective by itself
    // Five kills of four: the shown count is not capped, and Enemies goes on to 4 - 5 = -1.
    for (int i = 0; i < 3; ++i) h.EnemyKilled();
    EXPECT_EQ(counter->text(), "5/4");
    EXPECT_EQ(h.Enemies, -1);
}

TEST_F(Objectives, ASecureObjectiveHasNoEnemiesAndIgnoresKills) {
    auto& h = make_handler(levels_with({placed(ObjectiveTypes::Secure, 2, "Crate")}));
    h.InitObjeiveMech();
    EXPECT_EQ(h.Enemies, 0);
    EXPECT_EQ(counter->text(), "0/0");
    // The time follows from the number of enemies, so none gives 0 seconds.
    EXPECT_EQ(clock->time, 0.0f);
    h.EnemyKilled();
    EXPECT_EQ(h.KilledEnem, 0);
    EXPECT_EQ(counter->text(), "0/0");
}

TEST_F(Objectives, KillsAfterTheLastObjectiveAreNotCounted) {
    auto& h = make_handler(levels_with({placed(ObjectiveTypes::Kill, 1, "Enemy")}));
    h.InitObjeiveMech();
    // Leaves the sole objective. The index is now past the end, so there is no current objective
    // to count a kill for.
    h.Progressed();
    h.EnemyKilled();
    EXPECT_EQ(h.KilledEnem, 0);
    EXPECT_EQ(counter->text(), "0/1");
}

TEST_F(Objectives, AdvancingFadesInSwapsTheObjectsAndFadesOut) {
    engine::log::Capture log;
    auto& prefab = world().templates().create_object("Barrel");
    auto& marker0 = object("Marker0");
    marker0.transform().set_pose({5, 0, 5}, engine::euler(0, 45, 0));
    auto& marker1 = object("Marker1");
    marker1.transform().set_position({-3, 0, 8});
    auto& keeper = object("Keeper");
    keeper.set_active(false);

    // Two placed guards, a copy made from the prefab at marker0 and a keeper that stays on because
    // DisableOnNext is false: four entries, and all four count as enemies.
    Objective first = placed(ObjectiveTypes::Kill, 2, "Guard");
    first.AsociatedObjects.push_back(
        {.DisableOnNext = true, .Prefab = {&prefab}, .AObject = &marker0, .Instanced = {}});
    first.AsociatedObjects.push_back(
        {.DisableOnNext = false, .Prefab = {}, .AObject = &keeper, .Instanced = {}});
    Objective second = placed(ObjectiveTypes::Kill, 3, "Sniper");
    second.AsociatedObjects.push_back(
        {.DisableOnNext = true, .Prefab = {&prefab}, .AObject = &marker1, .Instanced = {}});
    Objective third = placed(ObjectiveTypes::Secure, 1, "Hostage");

    GlobalScripts::CurrLevelIndex = 4;
    auto& h = make_handler(levels_with({first, second, third}));
    h.InitObjeiveMech();
    // The lists were copied into the handler, so the new copy is recorded there and not in
    // `first`. A handle is kept because it turns empty once its object is destroyed, where a raw
    // pointer would dangle.
    const engine::Handle<engine::SceneObject> first_copy =
        h.AllObjectives[4].All[0].AsociatedObjects[2].Instanced;
    ASSERT_TRUE(first_copy);
    EXPECT_EQ(first_copy->transform().position(), (engine::Vec3{5, 0, 5}));
    EXPECT_EQ(h.Enemies, 4);
    EXPECT_TRUE(keeper.active_self());

    h.Progressed();
    EXPECT_TRUE(h.fading && h.fadeIn && !h.fadeOut);
    EXPECT_TRUE(fader_object->active_self());
    // 58 frames are about 0.97 seconds, just short of the one-second fade, and the 4 after them
    // make 1.03. The margin keeps the checks clear of rounding in the summed frame times.
    frames(58);  // still fading in: nothing swapped yet
    EXPECT_TRUE(found("Guard0").active_self());
    EXPECT_FALSE(found("Sniper0").active_self());

    frames(4);  // one second of game time: the screen is covered and the objects swap
    // Exactly 1 although the time overshoots, so alpha is clamped; in the same way the fade out
    // ends at exactly 0.
    EXPECT_EQ(fader->color.a, 1.0f);
    EXPECT_TRUE(h.fadeOut);
    EXPECT_FALSE(found("Guard0").active_self());
    EXPECT_FALSE(found("Guard1").active_self());
    EXPECT_TRUE(keeper.active_self());  // not removable
    EXPECT_FALSE(first_copy);           // destroyed at the end of the swap's frame
    EXPECT_TRUE(found("Sniper2").active_self());
    engine::SceneObject* second_copy =
        h.AllObjectives[4].All[1].AsociatedObjects[3].Instanced.get();
    ASSERT_NE(second_copy, nullptr);
    EXPECT_EQ(second_copy->transform().position(), (engine::Vec3{-3, 0, 8}));
    EXPECT_EQ(h.Enemies, 4);       // the new kill objective's enemies
    EXPECT_EQ(h.TotalEnemies, 4);  // as counted at the start: every associated object
    EXPECT_EQ(counter->text(), "0/4");

    frames(62);  // and the screen clears within one more second
    EXPECT_FALSE(h.fading || h.fadeIn || h.fadeOut);
    EXPECT_FALSE(fader_object->active_self());
    EXPECT_EQ(fader->color.a, 0.0f);
    // The logged values match the ends of the two fades: in from 0 to 1, out from 1 to 0.
    EXPECT_TRUE(log.contains("in: 0"));
    EXPECT_TRUE(log.contains("in: 1"));
    EXPECT_TRUE(log.contains("out: 1"));
    EXPECT_TRUE(log.contains("out: 0"));
}

TEST_F(Objectives, AnAdvanceDuringTheFadeOutTurnsBackIntoAFadeIn) {
    auto& h = make_handler(
        levels_with({placed(ObjectiveTypes::Secure, 1, "A"), placed(ObjectiveTypes::Secure, 1, "B"),
                     placed(ObjectiveTypes::Secure, 1, "C")}));
    h.InitObjeiveMech();
    h.Progressed();
    // 62 frames complete the fade in, and 30 more take about half a second of the fade out, so
    // alpha is near 0.5. The range from 0.3 to 0.7 leaves room for a few frames either way.
    frames(62 + 30);  // half way out
    ASSERT_TRUE(h.fadeOut);
    const float alpha = fader->color.a;
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 0.7f);
    h.Progressed();
    frames(1);
    EXPECT_TRUE(h.fadeIn);
    EXPECT_GT(fader->color.a, alpha);  // from the current alpha, not from 0
    // From about 0.5, 40 frames or 0.67 seconds are enough to cover the screen; from 0 it would
    // take 60. The swap to C thus also shows that alpha was carried over.
    frames(40);
    EXPECT_TRUE(found("C0").active_self());
    EXPECT_FALSE(found("B0").active_self());
}

TEST_F(Objectives, LeavingTheLastObjectiveRemovesItsObjectsWithoutAFade) {
    auto& prefab = world().templates().create_object("Flag");
    auto& marker = object("FlagMarker");
    Objective only = placed(ObjectiveTypes::Secure, 2, "Post");
    only.AsociatedObjects.push_back(
        {.DisableOnNext = true, .Prefab = {&prefab}, .AObject = &marker, .Instanced = {}});
    auto& h = make_handler(levels_with({only}));
    h.InitObjeiveMech();
    engine::SceneObject* copy = h.AllObjectives[0].All[0].AsociatedObjects[2].Instanced.get();
    ASSERT_NE(copy, nullptr);
    // No frame runs after this call, so the removal happens inside it. With no next objective to
    // reveal, there is nothing to fade to.
    h.Progressed();
    EXPECT_FALSE(h.fading);
    EXPECT_FALSE(fader_object->active_self());
    EXPECT_FALSE(found("Post0").active_self());
    // Destruction is completed at the end of a frame, so the pointer can still be read here and
    // already reports the object as destroyed.
    EXPECT_TRUE(copy->is_destroyed());
    EXPECT_TRUE(marker.active_self());  // the copy went, its marker stays
}

TEST_F(Objectives, LevelTwoFreesThePrisonersWithAMessageAndAnExtraAdvanceOnGameTime) {
    GlobalScripts::CurrLevelIndex = 2;
    std::vector<Objective> five(5, Objective{});
    auto& h = make_handler(levels_with(five));
    h.InitObjeiveMech();
    // Set by hand to skip two advances; the next call makes it 3, the step at which level 2 frees
    // the prisoners.
    h.Progress = 2;
    world().time().set_time_scale(0.5);  // the delays stretch with game time
    h.Progressed();
    EXPECT_EQ(h.Progress, 3);
    EXPECT_EQ(message->text(), "Congratulations All prisoners are free Now");
    // At half speed, 360 frames make 3 seconds of game time. 354 give 2.95 and the 12 below bring
    // it to 3.05, so the box opens and the extra advance comes between the two sets of checks.
    frames(354);  // 5.9 real seconds: 2.95 of game time
    EXPECT_FALSE(message_box->active_self());
    EXPECT_EQ(h.Progress, 3);
    frames(12);  // past 3 s of game time
    EXPECT_TRUE(message_box->active_self());
    EXPECT_EQ(h.Progress, 4);
    world().time().set_time_scale(1.0);
    // 3.05 + 4.9 = 7.95 seconds since the call, so the box is still open; 0.2 more make 8.15. It
    // is open from second 3 to second 8.
    game_seconds(4.9);
    EXPECT_TRUE(message_box->active_self());
    game_seconds(0.2);  // 8 s after the call
    EXPECT_FALSE(message_box->active_self());
}

TEST_F(Objectives, HardWiredLevelStepsSwitchOffObjectsOfTheFirstObjective) {
    struct Case {
        int level;
        std::vector<int> switched_off;
        bool advances_again;
    };
    // Level 10 has no fixed step and serves as the control. Level 13 switches off two objects, and
    // levels 11 and 12 also advance once more by themselves.
    const Case cases[] = {
        {11, {1}, true}, {12, {1}, true}, {13, {2, 3}, false}, {14, {1}, false}, {10, {}, false}};
    for (const Case& c : cases) {
        GlobalScripts::CurrLevelIndex = c.level;
        // A prefix per level keeps found() from returning an object of an earlier case.
        const std::string prefix = "L" + std::to_string(c.level) + "_";
        auto& h = make_handler(levels_with({placed(ObjectiveTypes::Secure, 4, prefix), Objective{},
                                            Objective{}, Objective{}, Objective{}}));
        h.InitObjeiveMech();
        h.Progressed();
        h.Progressed();
        // Has to be checked before another frame runs. The objects are removable, but the normal
        // swap waits for the fade to cover the screen, so an object that is off by now was
        // switched off by the fixed step.
        for (int k = 0; k < 4; ++k) {
            const bool off =
                std::find(c.switched_off.begin(), c.switched_off.end(), k) != c.switched_off.end();
            EXPECT_EQ(found(prefix + std::to_string(k)).active_self(), !off)
                << "level " << c.level << " object " << k;
        }
        // The extra advance comes three seconds after the call, so levels 11 and 12 move from 2 to
        // 3 and the others stay at 2.
        game_seconds(3.1);
        EXPECT_EQ(h.Progress, c.advances_again ? 3 : 2) << "level " << c.level;
        // Ends this handler before the next case; the frame lets the destruction take effect.
        world().destroy(h.object());
        frames(1);
    }
}

TEST_F(Objectives, LevelOneWritesItsCheckpoints) {
    engine::log::Capture log;
    GlobalScripts::CurrLevelIndex = 1;
    // Six objectives leave room for the four advances without reaching the end.
    auto& h = make_handler(levels_with(std::vector<Objective>(6)));
    h.InitObjeiveMech();
    h.Progressed();
    EXPECT_TRUE(log.contains("Current Progress 1"));
    h.Progressed();
    h.Progressed();
    // Progress is 3 here and 4 at the next message. The texts are compared in full, including the
    // spaces at both ends.
    EXPECT_EQ(message->text(), " Now Shoot Barral to Destroy Tank ");
    h.Progressed();
    EXPECT_EQ(message->text(), " Go to the Final Check Point. ");
}

TEST_F(Objectives, AShortMessageOpensAtOnceAndClosesAfterThreeSeconds) {
    auto& h = make_handler(levels_with({Objective{}}));
    h.settextontext("Reload!");
    EXPECT_EQ(message->text(), "Reload!");
    // 0.15 + 2.8 = 2.95 seconds leave the box open; 0.1 more make 3.05 and close it.
    game_seconds(0.15);
    EXPECT_TRUE(message_box->active_self());
    game_seconds(2.8);
    EXPECT_TRUE(message_box->active_self());
    game_seconds(0.1);
    EXPECT_FALSE(message_box->active_self());
}

TEST_F(Objectives, BeginningAnObjectiveMovesThePlayerAndAppliesItsLists) {
    auto& player = object("PlayerRig");
    player.transform().set_rotation(engine::euler(0, 30, 0));
    auto& vantage = object("Vantage");
    vantage.transform().set_pose({10, 4, -2}, engine::euler(0, 180, 0));
    auto& door = object("Door");
    door.set_active(false);
    auto& wall = object("Wall");
    Objective o;
    // The player takes the position of PositionRef but keeps its own rotation: the turn of 30
    // remains although vantage is turned by 180.
    o.SwitchPlayer = true;
    o.PositionRef = &vantage;
    o.Use = true;
    // Empty references come before door and after wall. They have to be passed over without ending
    // the walk, or door would not be reached.
    o.AsociatedObjectsToEnable = {{}, &door};
    o.AsociatedObjectsToDisable = {&wall, {}};
    auto& h = make_handler(levels_with({o}));
    h.Player = &player;
    h.InitObjeiveMech();
    EXPECT_EQ(player.transform().position(), (engine::Vec3{10, 4, -2}));
    EXPECT_LT(engine::angle_between(player.transform().rotation(), engine::euler(0, 30, 0)), 0.01f);
    EXPECT_TRUE(door.active_self());
    EXPECT_FALSE(wall.active_self());

    // Undoes both changes by hand, so the checks below can pass only through PreObjective, which
    // applies the lists of the current objective again.
    door.set_active(false);
    wall.set_active(true);
    h.Progress = 0;
    h.PreObjective();
    EXPECT_TRUE(door.active_self());
    EXPECT_FALSE(wall.active_self());
}

TEST_F(Objectives, EnemiesOfAKillObjectiveCanBePausedAndResumed) {
    Objective o = placed(ObjectiveTypes::Kill, 2, "Foe");
    auto& bystander = object("Bystander");
    // DisableOnNext is false, which keeps the bystander out of the pause although it counts as one
    // of the enemies.
    o.AsociatedObjects.push_back(
        {.DisableOnNext = false, .Prefab = {}, .AObject = &bystander, .Instanced = {}});
    auto& h = make_handler(levels_with({o}));
    h.InitObjeiveMech();
    h.Pauseenemies();
    EXPECT_FALSE(found("Foe0").active_self());
    EXPECT_FALSE(found("Foe1").active_self());
    EXPECT_TRUE(bystander.active_self());
    h.Resumeenemies();
    EXPECT_TRUE(found("Foe1").active_self());
}

TEST_F(Objectives, TheStoredSelectionPicksAndPreparesOnePlayerRig) {
    struct Rig {
        engine::SceneObject* root;
        engine::SkinnedMeshRenderer* skin;
        engine::SceneObject* third;
    };
    auto make_rig = [&](const std::string& name) {
        auto& root = object(name);
        root.set_active(false);
        auto& body = object(name + "Body", &root);
        auto& skin = body.add<engine::SkinnedMeshRenderer>();
        // With this child in between, the arms come third under the root. The handler is given
        // just the root and has to find the parts below it.
        object(name + "Camera", &root);
        auto& third = object(name + "Arms", &root);
        return Rig{&root, &skin, &third};
    };
    // 0 picks players, 1 picks players1, and 4 matches neither, so both rigs then stay as built.
    for (int selection : {0, 1, 4}) {
        Prefs::set_int("Selection", selection);
        Rig first = make_rig("First" + std::to_string(selection));
        Rig second = make_rig("Second" + std::to_string(selection));
        auto& holder = object("Handler");
        holder.set_active(false);  // set its fields before it is created, as a scene file does
        auto& h = holder.add<ObjectiveHandler>();
        h.players = first.root;
        h.players1 = second.root;
        // Creation runs here, so the rig is chosen and prepared without a frame.
        holder.set_active(true);
        for (auto [rig, chosen] :
             {std::pair{first, selection == 0}, std::pair{second, selection == 1}}) {
            // The chosen rig becomes active with its skin and arms switched off; the other keeps
            // the opposite state it was built with.
            EXPECT_EQ(rig.root->active_self(), chosen) << "selection " << selection;
            EXPECT_EQ(rig.skin->enabled(), !chosen) << "selection " << selection;
            EXPECT_EQ(rig.third->active_self(), !chosen) << "selection " << selection;
        }
        // Handlers from earlier passes still exist, so the newest one has to take over instance.
        EXPECT_EQ(ObjectiveHandler::instance.get(), &h);
    }
}

}  // namespace
}  // namespace game::testing
