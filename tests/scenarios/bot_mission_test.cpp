// The bot plays each built designed level of the shipped gameplay scene through the virtual
// controls and wins it: the confirmed briefing starts the level's objectives (and, where they
// say so, sets the clock from their targets), the mission's target falls and is the only one
// killed, no civilian is hit, and the same seed replays the same story.
#include "engine/anim/anim.hpp"
#include "engine/io/io.hpp"
#include "game/behaviour/behaviour.hpp"
#include "game/mission/mission.hpp"
#include "game/targets/targets.hpp"
#include "tests/scenarios/scenario_fixture.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace app::testing {
namespace {

namespace keys = game::keys;

/// A designed level, the target whose kill ends it, and the story its trace must tell in order.
struct Mission {
    int level;
    const char* target;
    std::vector<const char*> story;
};

void PrintTo(const Mission& m, std::ostream* out) { *out << "level " << m.level; }

const Mission kMissions[] = {
    {0, "DrugDealer",
     {"level 0: Shoot the drug dealer", "targets: DrugDealer 1 at ", "objective panel hidden",
      "play begins", "objective 1 of 1 begun (kill, 1 objects)", "kills 0/1", "shot 1: ",
      "kill: DrugDealer", "success panel shown", "stored Unlocked = 1"}},
    {1, "Gunman",
     {"level 1: Clear the guards' yard", "objective 1 of 5 begun (kill, 3 objects)", "kills 0/3",
      "down: YardGuard", "objective 2 of 5 begun (secure, 1 objects)", "kills 3/3", "player moves to (-80, 6, 140)",
      "objective 3 of 5 begun (kill, 2 objects)", "checkpoint WatchtowerCircle passed", "down: TankCrew", "objective 4 of 5 begun (secure", "kills 5/3",
      "message \" Now Shoot Barral to Destroy Tank \"", "down: FuelDrum", "objective 5 of 5 begun (kill, 1 objects)",
      "message \" Go to the Final Check Point. \"", "player moves to (-60, 5, 207)", "checkpoint FinalCircle passed", "kill: Gunman",
      "success panel shown", "stored Unlocked = 2"}},
    {3, "SuicideBomber",
     {"level 3: Kill the bomber's two lookouts", "play begins (160.0 s on the clock)",
      "objective 1 of 2 begun (kill, 2 objects)", "kills 0/2", "down: Lookout", "objective 2 of 2 begun (kill, 1 objects)",
      "kills 2/2", "player moves to (-8, 12, 62)", "kill: SuicideBomber", "Clerk0 runs", "PasserWife runs",
      "success panel shown", "stored Unlocked = 4"}},
    {4, "DrugSeller",
     {"level 4: Clear the warehouse yard", "objective 1 of 2 begun (kill, 3 objects)", "kills 0/3", "down: DealGuard",
      "objective 2 of 2 begun (kill, 1 objects)", "kills 3/3", "player moves to (40, 8, 120)", "shot ",
      "kill: DrugSeller", "DealBuyer0 runs", "DealBuyer1 runs", "DealBuyerGirl runs", "success panel shown",
      "stored Unlocked = 5"}},
    {5, "MafiaDon",
     {"level 5: Kill the mafia don", "targets: MafiaDon 1 at ", "objective panel hidden", "play begins",
      "objective 1 of 1 begun (kill, 1 objects)", "kills 0/1", "DonWife runs", "PetTiger turns on the player (AngryTiger)", "MafiaDon runs", "shot 1: ",
      "kill: MafiaDon", "success panel shown", "stored Unlocked = 6"}},
    {6, "Criminal",
     {"level 6: Kill the criminal in the yellow car", "targets: Criminal 1 at ", "objective panel hidden",
      "play begins", "objective 1 of 1 begun (kill, 1 objects)", "kills 0/1", "shot 1: ",
      "hit Criminal 1 in the Head", "kill: Criminal", "Husband runs", "Wife runs", "success panel shown",
      "stored Unlocked = 7"}},
    {7, "HeliPilot",
     {"level 7: Kill the pilot of the helicopter", "targets: HeliPilot 1 at ", "Vantage7_fireopener lights 3 fires",
      "objective panel hidden",
      "play begins", "objective 1 of 1 begun (kill, 1 objects)", "kills 0/1", "shot 1: ", "kill: HeliPilot",
      "success panel shown", "stored Unlocked = 8"}},
    {8, "SerialKiller",
     {"level 8: Kill the serial killer", "targets: SerialKiller 1 at ", "coin collected at Vantage8Coin_default",
      "objective panel hidden",
      "play begins", "objective 1 of 1 begun (kill, 1 objects)", "kills 0/1", "shot 1: ",
      "kill: SerialKiller", "Vendor0 runs", "Wife8 runs", "success panel shown", "stored Unlocked = 9"}},
    {2, "Robber",
     {"level 2: Kill the camp's guards", "objective 1 of 5 begun (kill, 2 objects)", "kills 0/2", "down: CampGuard",
      "objective 2 of 5 begun (kill, 1 objects)", "kills 2/2", "player moves to (66, 0, 86)", "GatePlank0 starts moving",
      "GatePlank1 starts moving", "down: GuardDog",
      "objective 3 of 5 begun (rescue, 3 objects)", "down: Cage", "Prisoner", "objective 4 of 5 begun (rescue, 0 objects)",
      "objective 5 of 5 begun (kill, 1 objects)", "message \"Congratulations All prisoners are free Now\"",
      "player moves to (100, 3, 120)", "LooseBridgePiece falls", "kill: Robber", "success panel shown", "stored Unlocked = 3"}},
    {9, "TowerSniper",
     {"level 9: Find the sniper on the tower roof", "targets: TowerSniper 1 at ", "time limit 30.0 s",
      "objective panel hidden", "play begins (30.0 s on the clock)", "shot 1: ", "kill: TowerSniper",
      "success panel shown", "stored Unlocked = 10"}},
};

class BotMission : public Scenario, public ::testing::WithParamInterface<Mission> {
protected:
    /// Plays the level with the bot on `seed`, from stored progress on disk or, `in_memory`,
    /// from fresh settings (the level's own unlock, no coins) that nothing keeps; the trace's
    /// lines.
    std::vector<std::string> play(const Mission& m, uint64_t seed, bool in_memory = false) {
        if (!in_memory) store(keys::Unlocked, m.level);
        PlayOptions o = options(m.level, seed);
        o.bot = true;
        o.settings_in_memory = in_memory;
        PlaySession* s = start(o);
        EXPECT_NE(s, nullptr);
        if (!s) return {};
        const PlayEnd end = run_headless(*s);
        EXPECT_EQ(end.result, PlayResult::won) << end.reason << "\n" << trace_text();
        EXPECT_FALSE(game::Hit_Civilian::CivilianDead) << trace_text();
        stop();
        // The closing line tells the stored progress, which differs between the two stores.
        std::vector<std::string> story = lines();
        std::erase_if(story, [](const std::string& l) { return l.find("  stored Unlocked") != std::string::npos; });
        return story;
    }
};

TEST_P(BotMission, TheBotWinsTheMissionAndTheTraceTellsItsStory) {
    const Mission m = GetParam();
    const std::vector<std::string> first = play(m, 4);
    int at = 0;
    for (const char* event : m.story) {
        const int found = traced_at(event, at);
        EXPECT_GE(found, 0) << "no \"" << event << "\" after line " << at << ":\n" << trace_text();
        if (found >= 0) at = found;
    }
    EXPECT_FALSE(traced("failure")) << trace_text();
    // The target's fall left one of its dead bodies where it stood.
    const int kill = traced_at(std::string("kill: ") + m.target + " 1, dead-body variant ");
    EXPECT_GE(kill, 0) << trace_text();
    EXPECT_LT(traced_at("kill: ", kill + 1), 0) << trace_text();
    EXPECT_EQ(stored(keys::Unlocked), m.level + 1);
    EXPECT_EQ(play(m, 4, true), first) << "the same seed plays the same way";
}

INSTANTIATE_TEST_SUITE_P(DesignedLevels, BotMission, ::testing::ValuesIn(kMissions),
                         [](const ::testing::TestParamInfo<Mission>& m) {
                             return "Level" + std::to_string(m.param.level);
                         });

using SharedDataFolder = Scenario;

TEST_F(SharedDataFolder, AnotherProgramsCoinsAreToldApartFromTheRunsOwnReward) {
    // A second game on the same data folder pays out 100 coins a second into the run, before
    // the bot's one shot: that is not a reward of this run's.
    store(keys::Unlocked, 0);
    PlayOptions o = options(0, 4);
    o.bot = true;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);
    frames(60);
    ASSERT_FALSE(traced("shot 1:")) << trace_text();
    {
        engine::StoredSettings other(data_dir());
        ASSERT_TRUE(other.set_int(keys::Coins, other.get_int(keys::Coins) + 100));
    }
    ASSERT_EQ(run_headless(*s).result, PlayResult::won) << trace_text();
    std::vector<std::string> coins;
    for (const std::string& line : lines())
        if (const auto at = line.find("  coins "); at != std::string::npos) coins.push_back(line.substr(at + 2));
    const std::vector<std::string> expected = {"coins +100 by another program sharing the data folder (now 100)",
                                               "coins +100 (now 200)"};
    EXPECT_EQ(coins, expected) << trace_text();
    EXPECT_GT(traced_at("coins +100 (now 200)"), traced_at("shot 1:")) << trace_text();
}

using DrugDeal = Scenario;

TEST_F(DrugDeal, TheBotSparesTheBuyersAndStopsTheGuardsWhoComeOn) {
    // Seeds on which the bot once lost level 4: a buyer's head a step in front of the walking
    // seller, a buyer beside the line of a view still turning, and a guard running at the gate
    // who never stood for the rifle.
    const struct {
        uint64_t seed;
        const char* what;
    } runs[] = {{20, "a buyer in front of the seller"}, {36, "a buyer beside a turning view"},
                {94, "a guard running at the gate"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        PlayOptions o = options(4, run.seed);
        o.bot = true;
        o.settings_in_memory = true;
        PlaySession* s = start(o);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(run_headless(*s).result, PlayResult::won) << trace_text();
        EXPECT_FALSE(game::Hit_Civilian::CivilianDead) << trace_text();
        EXPECT_FALSE(traced("player wounded: 35 damage, 30 health left")) << trace_text();
        stop();
    }
}

using PrisonCamp = Scenario;

TEST_F(PrisonCamp, TheCampsScriptedStepsHappenAsThePlayerGoesThrough) {
    // Won by the bot: its arrival at the gate raised both gate planks, the three cage doors gave
    // way and each prisoner ran, and its arrival on the footbridge let the loose piece fall.
    PlayOptions o = options(2, 7);
    o.bot = true;
    o.settings_in_memory = true;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);
    frames(2);  // the level's root is switched on as the scene starts
    engine::SceneObject* piece = s->world().scene().find("LooseBridgePiece");
    ASSERT_NE(piece, nullptr);
    const float hung_at = piece->transform().position().y;
    ASSERT_EQ(run_headless(*s).result, PlayResult::won) << trace_text();
    EXPECT_LT(piece->transform().position().y, hung_at - 1.5f) << "the loose piece fell from the deck";
    for (const char* plank : {"GatePlank0", "GatePlank1"}) {
        const engine::SceneObject* gate_plank = s->world().scene().find(plank);
        ASSERT_NE(gate_plank, nullptr) << plank;
        ASSERT_NE(gate_plank->get<engine::Animator>(), nullptr) << plank;
        EXPECT_TRUE(gate_plank->get<engine::Animator>()->enabled()) << plank;
    }
    for (int n = 0; n < 3; ++n) {
        const std::string cage = "Cage" + std::to_string(n);
        EXPECT_EQ(s->world().scene().find(cage + "Door"), nullptr) << cage;
        EXPECT_NE(s->world().scene().find(cage + "Open"), nullptr) << cage;
        const engine::SceneObject* prisoner = s->world().scene().find("Prisoner" + std::to_string(n));
        ASSERT_NE(prisoner, nullptr);
        EXPECT_TRUE(prisoner->get<game::Nav_Move>()->enabled()) << "prisoner " << n << " runs";
    }
    EXPECT_FALSE(game::Hit_Civilian::CivilianDead);
}

/// A seated target's level, his dead bodies' name, and what carries him (none: he sits on the
/// ground's level).
struct SeatedKill {
    int level;
    const char* dead;
    const char* carrier;
};

void PrintTo(const SeatedKill& k, std::ostream* out) { *out << "level " << k.level; }

class SeatedTarget : public Scenario, public ::testing::WithParamInterface<SeatedKill> {};

TEST_P(SeatedTarget, SlumpsWhereHeSatAndStaysInWhatCarriesHim) {
    const SeatedKill k = GetParam();
    PlayOptions o = options(k.level, 3);
    o.bot = true;
    o.settings_in_memory = true;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);
    // The legs carry only the body's look: posed as a window poses them.
    s->world().service<engine::AnimationSystem>().set_pose_drawing_only_bones(true);
    ASSERT_EQ(run_headless(*s).result, PlayResult::won) << trace_text();
    const engine::SceneObject* body = nullptr;
    s->world().scene().for_each_object([&](engine::SceneObject& b) {
        if (b.name().starts_with(k.dead) && b.active_in_hierarchy()) body = &b;
    });
    ASSERT_NE(body, nullptr) << "no " << k.dead << " copy";
    if (k.carrier) {
        ASSERT_NE(body->parent(), nullptr);
        EXPECT_EQ(body->parent()->name(), k.carrier);
    }
    // The root is the floor under the seat: the soles rest on it, the hips stay on the seat and
    // the head above them (a slump, not a fall through the floor or onto the back).
    const float floor = body->transform().position().y;
    const auto height = [&](const char* part) {
        const engine::SceneObject* bone = body->find_descendant(part);
        EXPECT_NE(bone, nullptr) << part;
        return bone ? bone->transform().position().y - floor : 0.0f;
    };
    for (const char* foot : {"FootLMesh", "FootRMesh"}) EXPECT_NEAR(height(foot), 0.04f, 0.06f) << foot;
    for (const char* hip : {"LegL", "LegR"}) EXPECT_NEAR(height(hip), 0.45f, 0.05f) << hip;
    EXPECT_GT(height("HeadMesh"), 0.9f);
}

INSTANTIATE_TEST_SUITE_P(DesignedLevels, SeatedTarget,
                         ::testing::Values(SeatedKill{6, "CriminalDead", nullptr},
                                           SeatedKill{7, "PilotDead", "PilotHelicopter"}),
                         [](const ::testing::TestParamInfo<SeatedKill>& k) {
                             return "Level" + std::to_string(k.param.level);
                         });

}  // namespace
}  // namespace app::testing
