/*
 * Exercises FileFolder, which keeps named files directly in one folder, and the appender that its
 * open_append gives. Whole-file writes go to a temporary file that is renamed over the old one, so
 * the tests list the folder afterwards to find leftovers; appends go straight to the file and
 * count its size. Names are checked before the file system is reached, and failures come back as
 * results with a reason. Two tests fork a child, since the file size limit they set would
 * otherwise bind the whole test process.
 */
#include "engine/core/log.hpp"
#include "engine/io/io.hpp"
#include "tests/engine/io/temp_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::FileFolder;
using io_test::TempFolder;

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(FileFolder, WritesReplaceTheWholeFileAndLeaveNoTemporaryFile) {
    TempFolder folder;
    FileFolder files(folder.path(), FileFolder::Access::read_write);
    ASSERT_TRUE(files.write_text("com.maker.game.png", "old content, longer than the new").ok());
    // The new content is shorter than the old, so writing over the old bytes without cutting the
    // file would leave a tail behind.
    ASSERT_TRUE(files.write_bytes("com.maker.game.png", bytes_of("new")).ok());

    auto read = files.read_text("com.maker.game.png");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), "new");
    EXPECT_TRUE(files.exists("com.maker.game.png"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"com.maker.game.png"});

    std::vector<uint8_t> binary = {0, 255, 10, 13, 0};
    ASSERT_TRUE(files.write_bytes("blob.bin", binary).ok());
    EXPECT_EQ(files.read_bytes("blob.bin").value(), binary);
}

TEST(FileFolder, LeftoversOfAnInterruptedWriteAreRemovedWhenTheFolderOpens) {
    TempFolder folder;
    io_test::write_file(folder / "icon.png", "the old icon");
    // The prefix marks a file as unfinished: opening the folder removes this one and leaves
    // icon.png alone.
    std::string leftover = std::string(FileFolder::temp_prefix) + "icon.png.4242.0";
    io_test::write_file(folder / leftover, "half of a new ic");

    // The capture starts before the folder is opened because the message is logged during
    // construction.
    engine::log::Capture capture;
    FileFolder files(folder.path(), FileFolder::Access::read_write);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"icon.png"});
    EXPECT_TRUE(capture.contains("left over"));
    EXPECT_EQ(files.read_text("icon.png").value(), "the old icon");
}

TEST(FileFolder, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
    TempFolder folder;
    io_test::write_file(folder / "icon.png", "the old icon");
    // In a child, a file size limit makes the write itself fail after 4 KiB.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGXFSZ ends the process; with it ignored, a write past the limit
        // returns an error that can be reported.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileFolder files(folder.path(), FileFolder::Access::read_write);
        // 64 KiB against a limit of 4096 bytes. The outcome travels as the exit code, because a
        // failed expectation in the child would not reach the parent. _exit ends the child at
        // once, without running the destructors or the remaining tests copied from the parent.
        auto written = files.write_bytes("icon.png", std::vector<uint8_t>(64 * 1024, 7));
        ::_exit(!written.ok() && written.error().find("write") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // False if a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed with a reason";
    EXPECT_EQ(io_test::read_file(folder / "icon.png"), "the old icon");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"icon.png"}) << "temporary file removed";
}

TEST(FileFolder, AWriteOntoAFolderFailsWithoutLeavingATemporaryFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "icon.png");
    FileFolder files(folder.path(), FileFolder::Access::read_write);
    // Writing the temporary file works and only putting it in the place of a folder fails, so the
    // reason names the rename step.
    auto written = files.write_text("icon.png", "bytes");
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.error().find("rename"), std::string::npos) << written.error();
    EXPECT_EQ(folder.names(), std::vector<std::string>{"icon.png"});
    EXPECT_FALSE(files.exists("icon.png")) << "a folder is not a file";
}

TEST(FileFolder, NamesFromOutsideAreCheckedBeforeTheyReachTheFilesystem) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "data");
    io_test::write_file(folder / "outside.txt", "secret");
    FileFolder files(folder / "data", FileFolder::Access::read_write);

    // The name with a NUL is given its length, as a plain C string would stop there and leave the
    // acceptable name nul. A name with temp_prefix must be refused, since a file under it would be
    // deleted at the next opening. The long name is one byte over the limit; exactly the limit is
    // accepted below.
    const std::vector<std::string> refused = {
        "", ".", "..", "../outside.txt", "a/b", "/etc/passwd", "a\\b", ".hidden",
        "a..b", "name with space", "caf\xc3\xa9", std::string("nul\0byte", 8),
        std::string(FileFolder::temp_prefix) + "x", std::string(engine::max_file_name_bytes + 1, 'a'),
        "icon.png\n"};
    for (const std::string& name : refused) {
        SCOPED_TRACE(testing::PrintToString(name));
        auto checked = engine::check_file_name(name);
        EXPECT_FALSE(checked.ok());
        EXPECT_FALSE(checked.error().empty());
        EXPECT_FALSE(files.write_text(name, "x").ok());
        auto read = files.read_text(name);
        EXPECT_FALSE(read.ok());
        // These words show that the name check stopped the read. ../outside.txt does exist, so a
        // bare failure could not be put down to a missing file.
        EXPECT_NE(read.error().find("refused file name"), std::string::npos) << read.error();
        EXPECT_FALSE(files.exists(name));
        EXPECT_FALSE(files.remove(name).ok());
        EXPECT_FALSE(files.open_append(name).ok());
    }
    EXPECT_TRUE(folder.names() == (std::vector<std::string>{"data", "outside.txt"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "data"));
    EXPECT_EQ(io_test::read_file(folder / "outside.txt"), "secret");

    for (const char* name : {"com.maker.game.png", "A-b_c.9", "a", "GameIdUserDetails.xml"})
        EXPECT_TRUE(engine::check_file_name(name).ok()) << name;
    EXPECT_TRUE(engine::check_file_name(std::string(engine::max_file_name_bytes, 'a')).ok());
}

TEST(FileFolder, ALinkPlantedInTheFolderIsNotFollowed) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "data");
    io_test::write_file(folder / "outside.txt", "secret");
    std::filesystem::create_symlink(folder / "outside.txt", folder / "data" / "icon.png");
    // The link's own name passes the name check and its target exists, so only the refusal to
    // follow links keeps the outside text from being returned.
    FileFolder files(folder / "data", FileFolder::Access::read_write);
    EXPECT_FALSE(files.read_text("icon.png").ok());
    EXPECT_FALSE(files.exists("icon.png"));
}

TEST(FileFolder, RemovingWorksAndAMissingFileIsAlreadyRemoved) {
    TempFolder folder;
    FileFolder files(folder.path(), FileFolder::Access::read_write);
    ASSERT_TRUE(files.write_text("a.txt", "x").ok());
    EXPECT_TRUE(files.remove("a.txt").ok());
    EXPECT_FALSE(files.exists("a.txt"));
    EXPECT_TRUE(files.remove("a.txt").ok());
    EXPECT_FALSE(files.read_bytes("a.txt").ok());
}

TEST(FileFolder, AReadOnlyFolderReadsButRefusesChanges) {
    TempFolder folder;
    io_test::write_file(folder / "GameIdUserDetails.xml", "<IDs/>");
    FileFolder assets(folder.path(), FileFolder::Access::read_only);
    EXPECT_EQ(assets.read_text("GameIdUserDetails.xml").value(), "<IDs/>");
    EXPECT_FALSE(assets.write_text("GameIdUserDetails.xml", "changed").ok());
    EXPECT_FALSE(assets.remove("GameIdUserDetails.xml").ok());
    EXPECT_FALSE(assets.open_append("GameIdUserDetails.xml").ok());
    // On a writable folder this call would create the absent file, so the refusal has to come
    // before that.
    EXPECT_FALSE(assets.open_append("events.log").ok());
    EXPECT_FALSE(std::filesystem::exists(folder / "events.log"));
    EXPECT_EQ(io_test::read_file(folder / "GameIdUserDetails.xml"), "<IDs/>");
}

TEST(FileFolder, AnUnavailableFolderRefusesEverythingWithItsReason) {
    FileFolder files = FileFolder::unavailable("no data folder: HOME is not set");
    // The reason given when the folder was made is passed on word for word; exists has no room for
    // a reason and just answers false.
    auto read = files.read_text("a.txt");
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "no data folder: HOME is not set");
    EXPECT_FALSE(files.write_text("a.txt", "x").ok());
    EXPECT_FALSE(files.exists("a.txt"));
    auto appended = files.open_append("a.txt");
    EXPECT_FALSE(appended.ok());
    EXPECT_EQ(appended.error(), "no data folder: HOME is not set");
}

TEST(AppendFile, LinesKeepTheirOrderAcrossReopeningAndTheSizeIsCounted) {
    TempFolder folder;
    FileFolder files(folder.path(), FileFolder::Access::read_write);
    {
        auto log = files.open_append("events.log");
        ASSERT_TRUE(log.ok()) << log.error();
        EXPECT_EQ(log.value().size(), 0u);
        // Sizes include the newline added to each line: 5 + 1 = 6 for the first, 10 + 1 = 11 more
        // for the second makes 17, and the third brings 23.
        EXPECT_EQ(log.value().size_after("first"), 6u);
        ASSERT_TRUE(log.value().append_line("first").ok());
        ASSERT_TRUE(log.value().append_line("second one").ok());
        EXPECT_EQ(log.value().size(), 17u);
    }
    auto log = files.open_append("events.log");
    ASSERT_TRUE(log.ok()) << log.error();
    EXPECT_EQ(log.value().size(), 17u) << "found when opened";
    ASSERT_TRUE(log.value().append_line("third").ok());
    EXPECT_EQ(io_test::read_file(folder / "events.log"), "first\nsecond one\nthird\n");
    EXPECT_EQ(log.value().size(), 23u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"events.log"});
}

TEST(AppendFile, ALineCutShortByACrashDoesNotRunIntoTheNext) {
    struct Case {
        const char* found;
        const char* after;
    };
    // An empty file or one ending in a newline gets the line as it is. An unfinished hal is first
    // closed with a newline and kept as a line of its own.
    for (const Case& c : {Case{"", "next\n"}, Case{"whole\n", "whole\nnext\n"},
                          Case{"whole\nhal", "whole\nhal\nnext\n"}, Case{"hal", "hal\nnext\n"}}) {
        SCOPED_TRACE(testing::PrintToString(c.found));
        TempFolder folder;
        io_test::write_file(folder / "events.log", c.found);
        FileFolder files(folder.path(), FileFolder::Access::read_write);
        auto log = files.open_append("events.log");
        ASSERT_TRUE(log.ok()) << log.error();
        // size_after must count that extra newline too: the 9 bytes of whole, newline and hal,
        // plus 1 to close the line and 5 for next, give 15.
        EXPECT_EQ(log.value().size_after("next"), std::string_view(c.after).size());
        ASSERT_TRUE(log.value().append_line("next").ok());
        // This append finds a finished line, so no blank line may appear before it.
        ASSERT_TRUE(log.value().append_line("then").ok());
        EXPECT_EQ(io_test::read_file(folder / "events.log"), std::string(c.after) + "then\n");
    }
}

TEST(AppendFile, AnAppendThatFailsHalfwayIsAFailureAndTheNextLineStartsAfreshAfterIt) {
    TempFolder folder;
    // 4095 bytes and the newline make 4096, so under the limit of 4100 just 4 bytes of the new
    // line fit: a li.
    const std::string found(4095, 'x');
    io_test::write_file(folder / "events.log", found + "\n");
    // In a child, a file size limit lets only the first bytes of a line through; lifted, the
    // same appender goes on.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard one is left unlimited because the soft limit
        // cannot be raised above it later.
        rlimit limit{4100, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileFolder files(folder.path(), FileFolder::Access::read_write);
        auto log = files.open_append("events.log");
        if (!log) ::_exit(2);
        auto appended = log.value().append_line("a line that does not fit");
        if (appended.ok() || appended.error().find("events.log") == std::string::npos) ::_exit(3);
        // The appender that failed is used again, not a new one, and has to close the cut line
        // before it writes the next.
        limit.rlim_cur = RLIM_INFINITY;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(log.value().append_line("next").ok() ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "2: not opened, 3: the cut append passed, 4: the next failed";
    // Drops the 4095 filler bytes, so the result starts with the newline that ended them.
    const auto tail = [&] { return io_test::read_file(folder / "events.log").substr(found.size()); };
    EXPECT_EQ(tail(), "\na li\nnext\n");

    FileFolder files(folder.path(), FileFolder::Access::read_write);
    auto log = files.open_append("events.log");
    ASSERT_TRUE(log.ok()) << log.error();
    ASSERT_TRUE(log.value().append_line("then").ok());
    EXPECT_EQ(tail(), "\na li\nnext\nthen\n");
}

TEST(AppendFile, RefusesWhatWouldBreakTheFileAndLeavesItAsItWas) {
    TempFolder folder;
    FileFolder files(folder.path(), FileFolder::Access::read_write);
    auto log = files.open_append("events.log");
    ASSERT_TRUE(log.ok()) << log.error();
    ASSERT_TRUE(log.value().append_line("kept").ok());
    // A newline inside the text would make two lines out of one, so the append is refused before
    // any of it is written.
    EXPECT_FALSE(log.value().append_line("two\nlines").ok());
    EXPECT_EQ(io_test::read_file(folder / "events.log"), "kept\n");

    // A file just short of the size a folder's file may have (sparse: nothing is written).
    ASSERT_EQ(::truncate((folder / "events.log").c_str(), off_t(FileFolder::max_file_bytes - 2)), 0);
    // The grown file ends in a zero byte, not a newline, so its last line must be closed first:
    // max_file_bytes - 2, plus 1 to close, plus 2 for x and its newline, is one byte over the
    // limit. A new appender is opened because the earlier one counted the size before the file
    // grew.
    auto full = files.open_append("events.log");
    ASSERT_TRUE(full.ok()) << full.error();
    auto refused = full.value().append_line("x");
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("would pass"), std::string::npos) << refused.error();
    EXPECT_EQ(std::filesystem::file_size(folder / "events.log"), FileFolder::max_file_bytes - 2);
}

TEST(AppendFile, OnlyAFileIsAppendedToNeverALinkOrWhatALinkPointsAt) {
    struct Case {
        const char* what;
        void (*plant)(const TempFolder& folder);
    };
    const Case cases[] = {
        {"link to a file", [](const TempFolder& f) {
             std::filesystem::create_symlink(f / "outside.txt", f / "data" / "events.log");
         }},
        {"link to nothing", [](const TempFolder& f) {
             std::filesystem::create_symlink(f / "created.txt", f / "data" / "events.log");
         }},
        {"folder", [](const TempFolder& f) { std::filesystem::create_directory(f / "data" / "events.log"); }},
        {"pipe", [](const TempFolder& f) {
             // A plain open for writing waits until a pipe has a reader, and there is none here,
             // so the appender must refuse the pipe without hanging.
             ASSERT_EQ(::mkfifo((f / "data" / "events.log").c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::filesystem::create_directory(folder / "data");
        io_test::write_file(folder / "outside.txt", "secret");
        c.plant(folder);
        FileFolder files(folder / "data", FileFolder::Access::read_write);
        auto log = files.open_append("events.log");
        EXPECT_FALSE(log.ok());
        EXPECT_NE(log.error().find("events.log"), std::string::npos) << log.error();
        EXPECT_EQ(io_test::read_file(folder / "outside.txt"), "secret");
        // An open that creates files and follows the dangling link would make created.txt outside
        // the folder.
        EXPECT_FALSE(std::filesystem::exists(folder / "created.txt"));
    }
}

TEST(AppendFile, AFolderThatCannotBeWrittenGivesAFailureWithTheReason) {
    TempFolder folder;
    // A folder under a plain file can never be written, whoever runs the test.
    io_test::write_file(folder / "plain-file", "x");
    // Making the FileFolder does not fail the test even so; the reason comes with open_append.
    FileFolder files(folder / "plain-file" / "data", FileFolder::Access::read_write);
    auto log = files.open_append("events.log");
    EXPECT_FALSE(log.ok());
    EXPECT_NE(log.error().find("cannot append to events.log"), std::string::npos) << log.error();
}

}  // namespace
