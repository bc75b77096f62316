// The figures' models only draw: with every drawing-only part and the bones only drawing follows
// taken out of the templates, the bot plays each run to the same trace, line for line.
#include "app/drawing_only_parts.hpp"
#include "tests/scenarios/scenario_fixture.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace app::testing {
namespace {

struct Run {
    int level;
    uint64_t seed;
};

void PrintTo(const Run& run, std::ostream* out) { *out << "level " << run.level << ", seed " << run.seed; }

class StrippedFigures : public Scenario, public ::testing::WithParamInterface<Run> {
protected:
    std::vector<std::string> play(bool stripped) {
        PlayOptions o = options(GetParam().level, GetParam().seed);
        o.bot = true;
        o.settings_in_memory = true;
        PlaySession* s = start(o);
        EXPECT_NE(s, nullptr);
        if (!s) return {};
        // Before the first frame, whose end builds the level from the templates.
        if (stripped) {
            EXPECT_GT(remove_drawing_only_parts_of_figures(s->world()), 0u);
        }
        run_headless(*s);
        stop();
        return lines();
    }
};

TEST_P(StrippedFigures, PlayTheSameRunAsTheFullModels) {
    const std::vector<std::string> full = play(false);
    const std::vector<std::string> stripped = play(true);
    EXPECT_TRUE(traced("kill: ")) << trace_text();
    EXPECT_EQ(stripped, full);
}

// Three hippos of level 12, a deer of level 10 and the soldiers of a designed level.
constexpr Run kRuns[] = {{12, 1}, {12, 2}, {10, 3}, {4, 1}};

INSTANTIATE_TEST_SUITE_P(Levels, StrippedFigures, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<Run>& run) {
                             return "Level" + std::to_string(run.param.level) + "Seed" +
                                    std::to_string(run.param.seed);
                         });

}  // namespace
}  // namespace app::testing
