#include "ads_fixture.hpp"

#include <gmock/gmock.h>

#include <fstream>

namespace ads::testing {
namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AnalyticsTest : public ServicesTest {
protected:
    Analytics& analytics = world.add_subsystem<Analytics>(world);
    std::filesystem::path log_path() const { return data.path() / std::string(Analytics::kLogFileName); }
};

TEST_F(AnalyticsTest, KeepsEventsInMemoryAndAppendsThemToTheLog) {
    EXPECT_TRUE(analytics.log_event("level_started_Play _MainMenu"));
    EXPECT_TRUE(analytics.log_event("level_started_Level_1"));
    EXPECT_TRUE(analytics.log_event("level_started_Play _MainMenu"));
    EXPECT_THAT(analytics.events(), ::testing::ElementsAre("level_started_Play _MainMenu", "level_started_Level_1",
                                                           "level_started_Play _MainMenu"));
    EXPECT_EQ(analytics.count("level_started_Play _MainMenu"), 2);
    EXPECT_EQ(analytics.count("level_started_Play_MainMenu"), 0) << "blanks are kept";
    EXPECT_EQ(read_file(log_path()),
              "level_started_Play _MainMenu\nlevel_started_Level_1\nlevel_started_Play _MainMenu\n");
}

TEST_F(AnalyticsTest, TheLogOutlivesTheServiceAndGrowsOnNextTime) {
    analytics.log_event("first_run");
    {
        engine::World later;
        later.add_subsystem<engine::Io>(io_settings(data));
        Analytics& again = later.add_subsystem<Analytics>(later);
        EXPECT_TRUE(again.events().empty()) << "memory starts empty";
        again.log_event("second_run");
    }
    EXPECT_EQ(read_file(log_path()), "first_run\nsecond_run\n");
}

TEST_F(AnalyticsTest, RefusesNamesThatWouldBreakTheLog) {
    for (std::string bad : {std::string(), std::string("two\nlines"), std::string("tab\there"),
                            std::string(Analytics::kMaxEventBytes + 1, 'x'), std::string("nul\0x", 5)}) {
        SCOPED_TRACE(bad.size());
        EXPECT_FALSE(analytics.log_event(bad));
    }
    EXPECT_TRUE(analytics.log_event(std::string(Analytics::kMaxEventBytes, 'x')));
    EXPECT_EQ(analytics.events().size(), 1u);
}

TEST_F(AnalyticsTest, TheLogKeepsItsNewestLinesWithinItsLimit) {
    constexpr std::size_t limit = 4096;
    engine::World small;
    small.add_subsystem<engine::Io>(io_settings(data));
    Analytics& capped = small.add_subsystem<Analytics>(small, limit);
    const std::string name(200, 'e');
    const int events = int(limit / (name.size() + 2)) + 10;
    for (int i = 0; i < events; ++i) capped.log_event(name + std::to_string(i % 10));
    const std::string log = read_file(log_path());
    EXPECT_LE(log.size(), limit);
    EXPECT_GT(log.size(), limit - 2 * (name.size() + 2));
    EXPECT_EQ(log.back(), '\n');
    EXPECT_EQ(log.substr(0, 200), name) << "cut at a line boundary";
    EXPECT_EQ(log.substr(log.size() - 2), std::to_string((events - 1) % 10) + "\n");
    EXPECT_EQ(capped.events().size(), std::size_t(events)) << "memory keeps them all";
}

TEST(AnalyticsWithoutDataFolder, StillKeepsEventsInMemory) {
    engine::World world;
    Analytics& analytics = world.add_subsystem<Analytics>(world);
    EXPECT_TRUE(analytics.log_event("offline"));
    EXPECT_EQ(analytics.count("offline"), 1);
}

}  // namespace
}  // namespace ads::testing
