// The ways a designed level is lost, played on the shipped gameplay scene through scripted input:
// left alone after the briefing, the clock that the mission sets runs out. Nothing else has
// ended the level first, and the mission's target is still alive.
#include "game/hud/hud.hpp"
#include "game/mission/mission.hpp"
#include "game/targets/targets.hpp"
#include "game/weapon/weapon.hpp"
#include "tests/scenarios/scenario_fixture.hpp"

namespace app::testing {
namespace {

using MissionFailure = Scenario;

struct Loss {
    const char* what;
    int level;
    const char* timeline;  // the input timeline file
    double least_game_seconds;
};

TEST_F(MissionFailure, EachWayOfLosingADesignedLevelShowsTheFailurePanel) {
    const Loss losses[] = {
        {"idle until the clock runs out", 0, "tests/scenarios/fixtures/confirm_then_idle.json", 80.0},
        {"idle on the tower level, whose clock is 30 s", 9, "tests/scenarios/fixtures/confirm_then_idle.json",
         30.0},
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
        ASSERT_TRUE(game::Timer::timemanager);
        EXPECT_LE(game::Timer::timemanager->time, 0.0f);
        // The clock came from the mission (80 s for level 0's one target), not the level's time
        // table (150 s); the tower level keeps its 30 s.
        EXPECT_LT(s->world().time().time(), loss.least_game_seconds + 5.0) << trace_text();
        EXPECT_FALSE(traced("kill: ")) << trace_text();
        EXPECT_FALSE(traced("success panel shown")) << trace_text();
        stop();
    }
}

}  // namespace
}  // namespace app::testing
