/*
 * Exercises the analytics service through its two outputs: the event list held in memory and the
 * log file in the data folder. Tests send events with log_event, then compare events() and count()
 * with the bytes read back by read_file. Several tests open a second world on the same temporary
 * folder, either to play a later run or to give the service a small log limit; both worlds then
 * share one log file. The tests on write failures show that the two outputs are independent: an
 * event can be accepted and kept while the file stays untouched.
 */
#include "ads_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace ads::testing {
namespace {

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// comparison and not as an error here.
std::string read_file(const std::filesystem::path& path) {
    // Binary mode keeps newlines as they are on disk, since the tests compare sizes and exact
    // bytes.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AnalyticsTest : public ServicesTest {
protected:
    // Made after the base class has added Io to the world, so the service starts with a data
    // folder to write to.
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
    // Same name without the blank: a service that stripped blanks would count 2 here.
    EXPECT_EQ(analytics.count("level_started_Play_MainMenu"), 0) << "blanks are kept";
    EXPECT_EQ(read_file(log_path()),
              "level_started_Play _MainMenu\nlevel_started_Level_1\nlevel_started_Play _MainMenu\n");
}

TEST_F(AnalyticsTest, TheLogOutlivesTheServiceAndGrowsOnNextTime) {
    analytics.log_event("first_run");
    {
        // A second world on the same folder plays the next run of the game: the file carries over,
        // the list in memory does not.
        engine::World later;
        later.add_subsystem<engine::Io>(io_settings(data));
        Analytics& again = later.add_subsystem<Analytics>(later);
        EXPECT_TRUE(again.events().empty()) << "memory starts empty";
        again.log_event("second_run");
    }
    EXPECT_EQ(read_file(log_path()), "first_run\nsecond_run\n");
}

TEST_F(AnalyticsTest, RefusesNamesThatWouldBreakTheLog) {
    // The explicit length 5 keeps the bytes after the NUL; without it the string would end at
    // "nul", which is a plain name. The overlong name is a single byte past the limit.
    for (std::string bad : {std::string(), std::string("two\nlines"), std::string("tab\there"),
                            std::string(Analytics::kMaxEventBytes + 1, 'x'), std::string("nul\0x", 5)}) {
        // Traces the size because the names themselves hold control characters.
        SCOPED_TRACE(bad.size());
        EXPECT_FALSE(analytics.log_event(bad));
    }
    // The limit is inclusive: exactly kMaxEventBytes passes. The size of 1 below then shows that
    // the refused names left nothing in memory.
    EXPECT_TRUE(analytics.log_event(std::string(Analytics::kMaxEventBytes, 'x')));
    EXPECT_EQ(analytics.events().size(), 1u);
}

// Splits at newlines and keeps empty lines: "a\n\nb" gives "a", "" and "b", while "a\n" gives just
// "a". A last piece without a newline counts as a line too, so a cut line is not lost from the
// comparison.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
        out.push_back(text.substr(begin, end - begin));
    if (begin < text.size()) out.push_back(text.substr(begin));
    return out;
}

TEST_F(AnalyticsTest, TheLogKeepsItsNewestLinesWithinItsLimit) {
    constexpr std::size_t limit = 4096;
    engine::World small;
    small.add_subsystem<engine::Io>(io_settings(data));
    Analytics& capped = small.add_subsystem<Analytics>(small, limit);
    const std::string name(200, 'e');
    // A line is 200 letters, one digit and a newline, 202 bytes. 4096 / 202 gives 20 lines that
    // fit (4040 bytes), and 10 more make 30 events, enough to pass the limit.
    const int events = int(limit / (name.size() + 2)) + 10;
    for (int i = 0; i < events; ++i) capped.log_event(name + std::to_string(i % 10));
    const std::string log = read_file(log_path());
    EXPECT_LE(log.size(), limit);
    // The lower bound is 2048 - 202 = 1846 bytes: half the limit, less one line that may not have
    // fitted.
    EXPECT_GT(log.size(), limit / 2 - (name.size() + 2)) << "trimmed to about half";
    EXPECT_EQ(log.back(), '\n');
    // Each line starts with 200 letters, so a cut inside a line would bring its digit or newline
    // into these first 200 bytes.
    EXPECT_EQ(log.substr(0, 200), name) << "cut at a line boundary";
    // The last of 30 events has i = 29, so the log has to end in "9" and a newline.
    EXPECT_EQ(log.substr(log.size() - 2), std::to_string((events - 1) % 10) + "\n");
    EXPECT_EQ(capped.events().size(), std::size_t(events)) << "memory keeps them all";
}

TEST_F(AnalyticsTest, ATrimKeepsTheNewestEventsInOrderAndIsRare) {
    constexpr std::size_t limit = 4096;
    engine::World small;
    small.add_subsystem<engine::Io>(io_settings(data));
    Analytics& capped = small.add_subsystem<Analytics>(small, limit);
    std::vector<std::string> sent;
    int rewrites = 0;
    std::size_t last_size = 0;
    for (int i = 0; i < 400; ++i) {
        // The padding runs from 0 to 60 underscores, so line lengths differ and a trim cannot land
        // on a line boundary by luck.
        sent.push_back("level_started_Level_" + std::to_string(i) + std::string(i % 7 * 10, '_'));
        ASSERT_TRUE(capped.log_event(sent.back()));
        const std::string log = read_file(log_path());
        ASSERT_LE(log.size(), limit) << "after event " << i;
        // Appending can only make the file longer, so a smaller file than after the previous event
        // means it was rewritten.
        if (log.size() < last_size) ++rewrites;
        last_size = log.size();
        const std::vector<std::string> lines = lines_of(log);
        ASSERT_FALSE(lines.empty());
        // Has to hold before the next check, which steps back from the end of sent by this many
        // entries.
        ASSERT_LE(lines.size(), sent.size());
        ASSERT_TRUE(std::equal(lines.begin(), lines.end(), sent.end() - std::ptrdiff_t(lines.size())))
            << "the log is the newest events, in order, after event " << i;
    }
    // 400 events of about 55 bytes are about 22 KB: with half the limit left after each
    // rewrite, about one rewrite per 2 KB.
    EXPECT_GE(rewrites, 5);
    // The upper bound catches a trim that frees room for just one more line: it would have to
    // rewrite far more often once the log is full.
    EXPECT_LE(rewrites, 12);
    EXPECT_THAT(capped.events(), ::testing::ElementsAreArray(sent));
}

TEST_F(AnalyticsTest, ALineCutShortByACrashDoesNotRunIntoTheNextEvent) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first event. The service already exists by then, so it has to notice the missing newline
    // when it logs.
    std::ofstream(log_path(), std::ios::binary) << "first_run\nlevel_sta";
    analytics.log_event("level_started_Level_1");
    analytics.log_event("level_started_Level_2");
    EXPECT_EQ(read_file(log_path()), "first_run\nlevel_sta\nlevel_started_Level_1\nlevel_started_Level_2\n");
}

TEST_F(AnalyticsTest, ATrimCopesWithCutAndDamagedLinesOfEarlierRuns) {
    constexpr std::size_t limit = 2048;
    // An earlier run's log: whole events, then a line cut by a crash that the next run started
    // after, an empty line, a damaged line, one too long for an event, whole events again, and
    // a last line cut short (no newline: the process died writing it).
    std::vector<std::string> valid;
    std::string earlier;
    // Fills the log to about 350 bytes below the limit, which leaves room for the damaged tail
    // added next.
    for (int i = 0; earlier.size() < limit - 350; ++i) {
        valid.push_back("earlier_" + std::to_string(i));
        earlier += valid.back() + "\n";
    }
    earlier += "level_sta\n\nbad\x01line\n" + std::string(Analytics::kMaxEventBytes + 1, 'x') +
               "\nlast_1\nlast_2\ncut_by_a_cra";
    // Both cut lines are expected to survive, as their text still makes a valid event name. The
    // empty line, the one with a control byte and the overlong one are left out of valid because
    // the trim has to drop them.
    for (const char* line : {"level_sta", "last_1", "last_2", "cut_by_a_cra"}) valid.emplace_back(line);
    ASSERT_LT(earlier.size(), limit) << "the new event is the one to pass the limit";
    std::ofstream(log_path(), std::ios::binary) << earlier;

    engine::World small;
    small.add_subsystem<engine::Io>(io_settings(data));
    Analytics& capped = small.add_subsystem<Analytics>(small, limit);
    const std::string event = "level_started_Level_1_with_a_name_long_enough_to_pass_the_limit";
    ASSERT_TRUE(capped.log_event(event));
    const std::string log = read_file(log_path());
    EXPECT_LE(log.size(), limit / 2);
    // The kept earlier_ lines take at most 12 bytes with their newline, so a gap of 20 or more
    // below 1024 would mean that a line which still fitted was dropped.
    EXPECT_GT(log.size(), limit / 2 - 20) << "about half the limit is kept";
    std::vector<std::string> lines = lines_of(log);
    // Six lines are the new event, the four valid lines of the damaged tail and at least one
    // earlier_ line, so the comparison reaches back across the damage.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines.back(), event);
    lines.pop_back();
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), valid.end() - std::ptrdiff_t(lines.size())))
        << "the newest valid lines of the old log, in order, each a line of its own:\n" << log;
    EXPECT_EQ(log.back(), '\n');
    capped.log_event("after");
    EXPECT_EQ(read_file(log_path()), log + "after\n") << "appending goes on after the rewrite";
}

TEST_F(AnalyticsTest, ALinkInPlaceOfTheLogIsRefusedAndNotFollowed) {
    TempFolder outside;
    const auto target = outside.path() / "target.txt";
    std::ofstream(target, std::ios::binary) << "not a log\n";
    std::filesystem::create_symlink(target, log_path());
    engine::log::Capture capture;
    // The result tells that the event was accepted, not that it reached the file: it is true
    // although the log is a link.
    EXPECT_TRUE(analytics.log_event("level_started_Level_1"));
    EXPECT_TRUE(analytics.log_event("level_started_Level_2"));
    EXPECT_EQ(read_file(target), "not a log\n");
    EXPECT_TRUE(std::filesystem::is_symlink(log_path()));
    EXPECT_EQ(capture.count("events log cannot be written"), 1) << "one line for a run of failures";
    EXPECT_EQ(analytics.count("level_started_Level_1"), 1);
}

TEST_F(AnalyticsTest, AFolderThatCannotBeWrittenGivesOneErrorLineAndEventsStayInMemory) {
    // The data folder turns into a plain file under the running game, whoever runs the test.
    std::filesystem::remove_all(data.path());
    // With a file where the folder was, no log can be created beneath that path.
    std::ofstream(data.path(), std::ios::binary) << "x";
    engine::log::Capture capture;
    for (const char* name : {"level_started_Level_1", "level_started_Level_2", "level_started_Level_1"})
        EXPECT_TRUE(analytics.log_event(name));
    EXPECT_EQ(capture.count("events log cannot be written"), 1) << "one line for a run of failures";
    EXPECT_EQ(analytics.count("level_started_Level_1"), 2);

    // Once the folder is back, the log is written again.
    std::filesystem::remove(data.path());
    std::filesystem::create_directory(data.path());
    EXPECT_TRUE(analytics.log_event("back"));
    // Only the new event is in the file: those logged during the failure stay in memory and are
    // not written later.
    EXPECT_EQ(read_file(log_path()), "back\n");
    EXPECT_THAT(analytics.events(), ::testing::ElementsAre("level_started_Level_1", "level_started_Level_2",
                                                           "level_started_Level_1", "back"));
}

TEST_F(AnalyticsTest, MemoryKeepsTheNewestEventsInOrderWhateverTheLogDoes) {
    engine::World small;
    small.add_subsystem<engine::Io>(io_settings(data));
    Analytics& capped = small.add_subsystem<Analytics>(small, 4096);
    // With 25 events over the cap, event_0 to event_24 fall out and event_25 becomes the oldest
    // kept.
    const int events = int(Analytics::kMaxKeptEvents) + 25;
    for (int i = 0; i < events; ++i) capped.log_event("event_" + std::to_string(i));
    ASSERT_EQ(capped.events().size(), Analytics::kMaxKeptEvents);
    EXPECT_EQ(capped.events().front(), "event_25");
    EXPECT_EQ(capped.events().back(), "event_" + std::to_string(events - 1));
    EXPECT_EQ(lines_of(read_file(log_path())).back(), capped.events().back());

    // Well past the cap, the list has turned over several times: still the newest, oldest first.
    const int total = 3 * int(Analytics::kMaxKeptEvents) + 7;
    for (int i = events; i < total; ++i) capped.log_event("event_" + std::to_string(i));
    ASSERT_EQ(capped.events().size(), Analytics::kMaxKeptEvents);
    std::vector<std::string> newest;
    // The kept range starts at total - kMaxKeptEvents, which is 2 * kMaxKeptEvents + 7. The number
    // just below it is the one checked as gone further down.
    for (int i = total - int(Analytics::kMaxKeptEvents); i < total; ++i) newest.push_back("event_" + std::to_string(i));
    EXPECT_TRUE(std::equal(newest.begin(), newest.end(), capped.events().begin()))
        << "oldest kept: " << capped.events().front() << ", newest: " << capped.events().back();
    EXPECT_EQ(capped.count("event_" + std::to_string(total - int(Analytics::kMaxKeptEvents) - 1)), 0)
        << "the one before the newest kept is gone";
    capped.clear();
    EXPECT_TRUE(capped.events().empty());
    capped.log_event("after_clear");
    EXPECT_THAT(capped.events(), ::testing::ElementsAre("after_clear"));
    EXPECT_EQ(lines_of(read_file(log_path())).back(), "after_clear") << "clearing memory keeps the log";
}

// Uses a bare world and not the fixture, because the fixture would add Io; without it the service
// has to work from memory alone.
TEST(AnalyticsWithoutDataFolder, StillKeepsEventsInMemory) {
    engine::World world;
    Analytics& analytics = world.add_subsystem<Analytics>(world);
    EXPECT_TRUE(analytics.log_event("offline"));
    EXPECT_EQ(analytics.count("offline"), 1);
}

}  // namespace
}  // namespace ads::testing
