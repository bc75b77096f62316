// The bot plays each hunting level of the shipped gameplay scene through the virtual controls
// and wins it: within the level's time limit, unlocking the next level in the stored settings on
// disk and earning coins; after a miss it tries again; the trace tells the level from its
// objective to the stored progress; a seed replays a run exactly.
#include "game/mission/mission.hpp"
#include "game/weapon/weapon.hpp"
#include "tests/scenarios/scenario_fixture.hpp"

#include <map>
#include <string>

#include <ostream>

namespace app::testing {
namespace {

namespace keys = game::keys;

struct Hunt {
    int level;
    uint64_t seed;
};

void PrintTo(const Hunt& hunt, std::ostream* out) {
    *out << "level " << hunt.level << ", seed " << hunt.seed;
}

class BotHunt : public Scenario, public ::testing::WithParamInterface<Hunt> {};

TEST_P(BotHunt, WinsWithinTheTimeLimitUnlocksTheNextLevelAndEarnsCoins) {
    const Hunt hunt = GetParam();
    // The player has reached this level: completing it unlocks the next one.
    store(keys::Unlocked, hunt.level);
    store(keys::Coins, 500);
    PlayOptions o = options(hunt.level, hunt.seed);
    o.bot = true;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);

    const PlayEnd end = run_headless(*s);

    ASSERT_EQ(end.result, PlayResult::won) << end.reason << "\n" << trace_text();
    const game::Timer* clock = game::Timer::timemanager.get();
    ASSERT_NE(clock, nullptr);
    EXPECT_GT(clock->time, 0.0f) << "the level was won after its clock ran out";
    EXPECT_TRUE(traced("shot 1: followed by the bullet camera")) << trace_text();
    EXPECT_TRUE(traced("kill: ")) << trace_text();
    // From the second hunt on the bot looks with infrared before its first shot.
    const int infrared = traced_at("infrared on", 0);
    if (hunt.level > 10) {
        EXPECT_GE(infrared, 0) << trace_text();
        EXPECT_LT(infrared, traced_at("shot 1: ", 0)) << trace_text();
    } else {
        EXPECT_LT(infrared, 0) << trace_text();
    }
    stop();
    EXPECT_EQ(stored(keys::Unlocked), hunt.level + 1);
    EXPECT_GT(stored(keys::Coins), 500) << trace_text();
}

constexpr Hunt kHunts[] = {{10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1},
                           {10, 3}, {11, 3}, {12, 3}, {13, 3}, {14, 3}, {15, 3}};

INSTANTIATE_TEST_SUITE_P(HuntingLevels, BotHunt, ::testing::ValuesIn(kHunts),
                         [](const ::testing::TestParamInfo<Hunt>& hunt) {
                             return "Level" + std::to_string(hunt.param.level) + "Seed" +
                                    std::to_string(hunt.param.seed);
                         });

TEST_F(Scenario, AfterAMissTheBotWaitsForTheShotToEndAndTriesAgain) {
    PlayOptions o = options(10, 1);
    o.bot = true;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);
    engine::ProgrammaticInput& controls = *s->game().input().programmatic();
    // Ten taps of the X key raise the rifle's aim offset by 0.01 of the view direction: the
    // first shot flies metres above the head it was aimed at.
    const auto adjust_aim = [&](engine::Key key) {
        for (int i = 0; i < 10; ++i) {
            controls.press_key(key);
            frames(1);
        }
    };
    ASSERT_TRUE(frames_until([] { return bool(game::Gun::instance); }, 10));
    adjust_aim(engine::Key::x);
    ASSERT_TRUE(frames_until([&] { return traced("shot 1 ends"); }, 60 * 120)) << trace_text();
    EXPECT_TRUE(traced("shot 1 ends: a miss")) << trace_text();
    EXPECT_FALSE(traced("hit Deer")) << trace_text();
    adjust_aim(engine::Key::z);

    ASSERT_EQ(run_headless(*s).result, PlayResult::won) << trace_text();
    EXPECT_GE(traced_at("kill: Deer", traced_at("shot 2: followed by the bullet camera")), 0) << trace_text();
}

TEST_F(Scenario, TheTraceTellsTheLevelFromItsObjectiveToTheStoredProgress) {
    PlayOptions o = options(10, 2);
    o.bot = true;
    PlaySession* s = start(o);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(run_headless(*s).result, PlayResult::won) << trace_text();

    // Each event once, in the order it happens.
    const char* const story[] = {
        "scene Game_Play loaded",
        "level 10: Three deer graze in the valley below",
        "targets: Deer 1 at ",
        "objective panel shown",
        "objective panel hidden",
        "play begins (150.0 s on the clock)",
        "shot 1: followed by the bullet camera, scope at ",
        "time scale 0.01",
        "coins +",
        "hit Deer ",
        "kill: Deer ",
        "shot 1 ends: it struck",
        "success panel shown",
        "run ends after ",
        "stored Unlocked = 1, Coins = ",
    };
    int at = 0;
    for (const char* event : story) {
        const int found = traced_at(event, at);
        EXPECT_GE(found, 0) << "no \"" << event << "\" after line " << at << ":\n" << trace_text();
        if (found >= 0) at = found;
    }
    // Every line starts with the game time.
    for (const std::string& line : lines()) EXPECT_EQ(line.find(" s  "), 9u) << line;
    EXPECT_TRUE(traced("in the Head: ")) << trace_text();
    EXPECT_TRUE(traced("dead-body variant 2")) << trace_text();
    // Each strike names the one zone struck, with that zone's damage.
    const std::map<std::string, std::string> damage_of = {
        {"Head", "300"}, {"Brain", "300"}, {"Heart", "300"}, {"Lungs", "200"}, {"Body", "100"}};
    for (const std::string& line : lines()) {
        const auto in = line.find(" in the ");
        if (line.find("  hit ") == std::string::npos || in == std::string::npos) continue;
        const auto colon = line.find(": ", in);
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string zone = line.substr(in + 8, colon - in - 8);
        ASSERT_TRUE(damage_of.count(zone)) << "one known zone: " << line;
        EXPECT_EQ(line.substr(colon + 2, line.find(' ', colon + 2) - colon - 2), damage_of.at(zone)) << line;
    }
}

TEST_F(Scenario, TheSameSeedReplaysTheSameRunAndAnotherSeedPlaysAnother) {
    const auto play = [this](uint64_t seed) {
        PlayOptions o = options(12, seed);
        o.bot = true;
        o.settings_in_memory = true;
        PlaySession* s = start(o);
        EXPECT_NE(s, nullptr);
        if (!s) return std::vector<std::string>{};
        EXPECT_EQ(run_headless(*s).result, PlayResult::won) << trace_text();
        stop();
        return lines();
    };
    const std::vector<std::string> first = play(3);
    const std::vector<std::string> again = play(3);
    const std::vector<std::string> other = play(5);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(Scenario, ARecordedBotWinReplaysFromItsTimelineToTheSameTrace) {
    std::filesystem::create_directories(data_dir());
    const std::filesystem::path recording = data_dir() / "bot_win.json";
    PlayOptions recorded = options(13, 4);
    recorded.bot = true;
    recorded.settings_in_memory = true;
    recorded.record_file = recording;
    PlaySession* s = start(recorded);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(run_headless(*s).result, PlayResult::won) << trace_text();
    EXPECT_EQ(s->save_recording(), "");
    stop();
    const std::vector<std::string> original = lines();

    // The timeline alone, without the bot, plays the same run.
    PlayOptions replayed = options(13, 4);
    replayed.settings_in_memory = true;
    replayed.input_file = recording;
    s = start(replayed);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bot(), nullptr);
    EXPECT_EQ(run_headless(*s).result, PlayResult::won) << trace_text();
    stop();
    EXPECT_EQ(lines(), original);
}

}  // namespace
}  // namespace app::testing
