/*
 * Checks the event name and the log lines that each analytics report produces, reading events from
 * the fixture's service and lines from a log capture. The two-word start report joins its words
 * unchanged. The three-word reports leave their first word out of the event and, like the other
 * level reports, turn blanks into underscores. Events pile up in the service, so the table tests
 * clear it before each case.
 */
#include "game/services/services.hpp"
#include "tests/game/services/services_fixture.hpp"

#include <gmock/gmock.h>

#include <functional>

namespace game::testing {
namespace {

using ::testing::ElementsAre;

class Analytics : public ServicesFixture {};

TEST_F(Analytics, JoinsTheTwoWordsUnchangedSoATrailingBlankStaysInTheName) {
    struct Case {
        const char* level;
        const char* levelNo;
        const char* event;
    };
    for (const Case& c : {Case{"Play ", "MainMenu", "level_started_Play _MainMenu"},
                          Case{"Exit_Yes", "MainMenu", "level_started_Exit_Yes_MainMenu"},
                          Case{"Select_Level_No", "0", "level_started_Select_Level_No_0"},
                          Case{"Level", "1", "level_started_Level_1"},
                          Case{"GamePlay_Fail", "12", "level_started_GamePlay_Fail_12"}}) {
        analytics().clear();
        CustomAnalytics::logLevelStarted(world(), c.level, c.levelNo);
        EXPECT_THAT(events(), ElementsAre(c.event)) << c.level;
    }
    EXPECT_EQ(analytics().count("level_started_Play_MainMenu"), 0);
}

TEST_F(Analytics, WritesItsFourDiagnosticLinesAroundTheEvent) {
    engine::log::Capture log;
    CustomAnalytics::logLevelStarted(world(), "Rate ", "MainMenu");
    // The match fixes both the number and the order of the lines. The second runs `level_started`
    // straight into the word, while the event has an underscore between them.
    EXPECT_THAT(log.lines(), ElementsAre("level  Rate ", "Analytics: level_startedRate _MainMenu",
                                         "Analytics: logLevelStarted:Rate :MainMenu"));
    EXPECT_THAT(events(), ElementsAre("level_started_Rate _MainMenu"));
}

TEST_F(Analytics, TheOtherReportsTurnBlanksIntoUnderscoresInTheirEventsExceptTheNotification) {
    struct Case {
        // A common signature lets overloads with different argument counts share one table; each
        // lambda picks its overload by the arguments it passes.
        std::function<void(engine::World&)> send;
        const char* event;
        std::vector<std::string> lines;
    };
    // The two failure calls send the same event and differ in one extra log line, which keeps the
    // first word and the blanks. The two completion calls differ in nothing. The design event has
    // underscores in its name but blanks in its log line, and the notification keeps its blank in
    // both.
    const std::vector<Case> cases = {
        {[](engine::World& w) { CustomAnalytics::logLevelStarted(w, "Desert", "Deer Hunt", "3"); },
         "level_started_Deer_Hunt_3",
         {"Analytics: level_startedDeer_Hunt_3"}},
        {[](engine::World& w) { CustomAnalytics::logLevelFailed(w, "Deer Hunt", "3"); },
         "level_failed_Deer_Hunt_3",
         {"Analytics: level_failed_Deer_Hunt_3"}},
        {[](engine::World& w) { CustomAnalytics::logLevelFailed(w, "Desert", "Deer Hunt", "3"); },
         "level_failed_Deer_Hunt_3",
         {"Analytics: level_failed_Deer_Hunt_3", "Analytics: logLevelFailed:Desert:Deer Hunt:3"}},
        {[](engine::World& w) { CustomAnalytics::logLevelCompleted(w, "Deer Hunt", "3"); },
         "level_completed_Deer_Hunt_3",
         {"Analytics: level_completed_Deer_Hunt_3"}},
        {[](engine::World& w) { CustomAnalytics::logLevelCompleted(w, "Desert", "Deer Hunt", "3"); },
         "level_completed_Deer_Hunt_3",
         {"Analytics: level_completed_Deer_Hunt_3"}},
        {[](engine::World& w) { CustomAnalytics::logDesignEvent(w, "Wheel Spin Won"); },
         "Wheel_Spin_Won",
         {"Analytics: Wheel Spin Won"}},
        {[](engine::World& w) { CustomAnalytics::logNotificationOpened(w, "Daily Reward"); },
         "Open_Daily Reward",
         {"level  Daily Reward", "Analytics: Open_Daily Reward"}},
    };
    for (const Case& c : cases) {
        analytics().clear();
        // A new capture for each case keeps the lines of earlier cases out of the exact comparison
        // below.
        engine::log::Capture log;
        c.send(world());
        EXPECT_THAT(events(), ElementsAre(c.event));
        EXPECT_EQ(log.lines(), c.lines) << c.event;
    }
}

// Uses a bare world instead of the fixture, so no analytics service is registered. The call must
// return normally and name the lost event in the log.
TEST(AnalyticsWithoutService, DropsTheEventWithADiagnosticLine) {
    engine::World world;
    engine::log::Capture log;
    CustomAnalytics::logLevelStarted(world, "Play ", "MainMenu");
    EXPECT_TRUE(log.contains("no analytics service"));
    EXPECT_TRUE(log.contains("level_started_Play _MainMenu"));
}

}  // namespace
}  // namespace game::testing
