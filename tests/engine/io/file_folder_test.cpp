#include "engine/core/log.hpp"
#include "engine/io/io.hpp"
#include "tests/engine/io/temp_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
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
    std::string leftover = std::string(FileFolder::temp_prefix) + "icon.png.4242.0";
    io_test::write_file(folder / leftover, "half of a new ic");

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
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileFolder files(folder.path(), FileFolder::Access::read_write);
        auto written = files.write_bytes("icon.png", std::vector<uint8_t>(64 * 1024, 7));
        ::_exit(!written.ok() && written.error().find("write") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed with a reason";
    EXPECT_EQ(io_test::read_file(folder / "icon.png"), "the old icon");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"icon.png"}) << "temporary file removed";
}

TEST(FileFolder, AWriteOntoAFolderFailsWithoutLeavingATemporaryFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "icon.png");
    FileFolder files(folder.path(), FileFolder::Access::read_write);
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
        EXPECT_NE(read.error().find("refused file name"), std::string::npos) << read.error();
        EXPECT_FALSE(files.exists(name));
        EXPECT_FALSE(files.remove(name).ok());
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
    EXPECT_EQ(io_test::read_file(folder / "GameIdUserDetails.xml"), "<IDs/>");
}

TEST(FileFolder, AnUnavailableFolderRefusesEverythingWithItsReason) {
    FileFolder files = FileFolder::unavailable("no data folder: HOME is not set");
    auto read = files.read_text("a.txt");
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "no data folder: HOME is not set");
    EXPECT_FALSE(files.write_text("a.txt", "x").ok());
    EXPECT_FALSE(files.exists("a.txt"));
}

}  // namespace
