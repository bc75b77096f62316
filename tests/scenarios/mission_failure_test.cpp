// The ways a designed level is lost, played on the shipped gameplay scene through scripted input:
// left alone after the briefing, the clock that the mission sets runs out, the fleeing target
// gets off his grounds first, the bomber walks into the building he came for, or the soldiers
// reach the player and wound him to death; a shot at a villager fails the level with its text.
// Nothing else has ended the level first, and the mission's target is still alive.
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/targets/targets.hpp"
#include "game/weapon/weapon.hpp"
#include "tests/scenarios/scenario_fixture.hpp"

#include <string>

namespace app::testing {
namespace {

using MissionFailure = Scenario;

/// What ends the level.
enum class Cause { clock, got_away, player_killed, civilian_hit };

struct Loss {
    const char* what;
    int level;
    const char* timeline;  // the input timeline file
    Cause cause;
    /// Game seconds within which the level must be lost: [least, most].
    double least_game_seconds;
    double most_game_seconds;
    /// The failure panel's reason; empty for the clock running out and the player's death,
    /// which give none.
    const char* failure_text;
};

TEST_F(MissionFailure, EachWayOfLosingADesignedLevelShowsTheFailurePanel) {
    const Loss losses[] = {
        // The clock came from the mission (80 s for level 0's one target), not the level's time
        // table (150 s); the tower level keeps its 30 s.
        {"idle until the clock runs out", 0, "tests/scenarios/fixtures/confirm_then_idle.json", Cause::clock, 80.0,
         85.0, ""},
        {"idle on the tower level, whose clock is 30 s", 9, "tests/scenarios/fixtures/confirm_then_idle.json",
         Cause::clock, 30.0, 35.0, ""},
        // The don runs some 30 m at a heavy man's pace to the edge of his grounds, long before his
        // 80 s are up.
        {"the mafia don left to run off his grounds", 5, "tests/scenarios/fixtures/confirm_then_idle.json",
         Cause::got_away, 5.0, 30.0, "Target Got away\u2026"},
        // The bomber walks some 80 m down the boulevard at 1.4 m/s and is inside the city hall's
        // door long before the 160 s of his two lookouts are up.
        {"the suicide bomber left to walk into the city hall", 3, "tests/scenarios/fixtures/confirm_then_idle.json",
         Cause::got_away, 50.0, 70.0, "Target Got away\u2026"},
        // Three wounds of 35 kill: no guard's reach covers the gate when play begins.
        {"idle at the yard's gate until the guards' fire kills the player", 1,
         "tests/scenarios/fixtures/confirm_then_idle.json", Cause::player_killed, 1.0, 240.0, ""},
        // The seller's guards wander up to the warehouse yard's wall beside its gate.
        {"idle at the warehouse yard's gate until the guards' fire kills the player", 4,
         "tests/scenarios/fixtures/confirm_then_idle.json", Cause::player_killed, 1.0, 240.0, ""},
        {"a shot at the villager held in the yard", 1, "tests/scenarios/fixtures/confirm_then_fire_ahead.json",
         Cause::civilian_hit, 2.8, 10.0, "You Killed the Civilian\u2026!"},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.what);
        PlayOptions o = options(loss.level, 1);
        o.settings_in_memory = true;
        o.input_file = source_dir() / loss.timeline;
        PlaySession* s = start(o);
        ASSERT_NE(s, nullptr);
        const PlayEnd end = run_headless(*s);
        ASSERT_EQ(end.result, PlayResult::lost) << end.reason << "\n" << trace_text();
        EXPECT_GE(s->world().time().time(), loss.least_game_seconds) << trace_text();
        EXPECT_LT(s->world().time().time(), loss.most_game_seconds) << trace_text();
        ASSERT_TRUE(game::Timer::timemanager);
        EXPECT_EQ(game::Timer::timemanager->time <= 0.0f, loss.cause == Cause::clock) << trace_text();
        const std::string reason = loss.failure_text;
        if (reason.empty()) EXPECT_FALSE(traced("failure text")) << trace_text();
        else EXPECT_TRUE(traced("failure text \"" + reason + "\"")) << trace_text();

        const engine::SceneObject* player = s->world().scene().find("Player");
        ASSERT_NE(player, nullptr);
        const auto* health = player->get<game::DamageCharacter>();
        ASSERT_NE(health, nullptr);
        EXPECT_EQ(health->PlayerDied, loss.cause == Cause::player_killed) << trace_text();
        if (loss.cause == Cause::player_killed) {
            EXPECT_LE(health->currentHealth, 0.0f);
            EXPECT_GE(traced_at("player wounded: 35 damage, 30 health left"), 0) << trace_text();
        }
        EXPECT_EQ(game::Hit_Civilian::CivilianDead, loss.cause == Cause::civilian_hit) << trace_text();
        EXPECT_FALSE(traced("kill: ")) << trace_text();
        EXPECT_FALSE(traced("success panel shown")) << trace_text();
        stop();
    }
}

}  // namespace
}  // namespace app::testing
