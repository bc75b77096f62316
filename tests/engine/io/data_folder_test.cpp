/*
 * Checks how the data folder is chosen from several sources, how it is made when absent, and that
 * an Io opened on it keeps its settings and files there. The choice is tested with a table of
 * cases; the other tests work in temporary folders on the real file system.
 */
#include "engine/io/io.hpp"
#include "tests/engine/io/temp_folder.hpp"

#include <gtest/gtest.h>

namespace {

using engine::DataFolderSources;

struct SourceCase {
    const char* name;
    DataFolderSources sources;
    const char* expected;  // null: no folder can be chosen
};

class DataFolderChoice : public testing::TestWithParam<SourceCase> {};

TEST_P(DataFolderChoice, FollowsTheOrderOfTheSources) {
    auto chosen = engine::choose_data_folder(GetParam().sources);
    if (!GetParam().expected) {
        EXPECT_FALSE(chosen.ok());
        EXPECT_NE(chosen.error().find("--data-dir"), std::string::npos) << chosen.error();
        return;
    }
    ASSERT_TRUE(chosen.ok()) << chosen.error();
    EXPECT_EQ(chosen.value(), std::filesystem::path(GetParam().expected));
}

// The sources stand in order of rank, and an empty one counts as not given. An explicit or
// environment path is taken as it stands, while /xdg becomes /xdg/longshot. A relative xdg is
// passed over in favour of home; a relative home leaves nothing to choose.
INSTANTIATE_TEST_SUITE_P(
    Sources, DataFolderChoice,
    testing::Values(
        SourceCase{"explicit_first", {"/opt/d", "/env/d", "/xdg", "/home/u"}, "/opt/d"},
        SourceCase{"environment_next", {"", "/env/d", "/xdg", "/home/u"}, "/env/d"},
        SourceCase{"xdg_next", {"", "", "/xdg", "/home/u"}, "/xdg/longshot"},
        SourceCase{"relative_xdg_ignored", {"", "", "xdg", "/home/u"},
                   "/home/u/.local/share/longshot"},
        SourceCase{"home_last", {"", "", "", "/home/u"}, "/home/u/.local/share/longshot"},
        SourceCase{"nothing", {"", "", "", ""}, nullptr},
        SourceCase{"relative_home_ignored", {"", "", "", "home"}, nullptr}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(DataFolder, IsCreatedWhenAbsent) {
    io_test::TempFolder folder;
    auto resolved = engine::resolve_data_folder((folder / "a" / "b").string());
    ASSERT_TRUE(resolved.ok()) << resolved.error();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a" / "b"));
    EXPECT_TRUE(resolved.value().is_absolute());
}

TEST(DataFolder, ThatCannotBeMadeIsReported) {
    io_test::TempFolder folder;
    io_test::write_file(folder / "plain-file", "x");
    // A plain file stands where a parent folder is needed, so making the folder fails whatever
    // rights the user has.
    auto resolved = engine::resolve_data_folder((folder / "plain-file" / "data").string());
    EXPECT_FALSE(resolved.ok());
    EXPECT_NE(resolved.error().find("cannot be made"), std::string::npos) << resolved.error();
}

TEST(Io, KeepsSettingsAndFilesInTheGivenDataFolder) {
    io_test::TempFolder folder;
    {
        engine::Io io(engine::IoSettings{.data_dir = folder.path().string(),
                                         .installed_apps = {"com.maker.tanks"}});
        EXPECT_TRUE(io.stored_settings().is_persistent());
        io.stored_settings().set_int("Coins", 120);
        ASSERT_TRUE(io.data_folder().write_text("com.maker.tanks.png", "png").ok());
        EXPECT_TRUE(io.installed_apps().is_installed("com.maker.tanks"));
        EXPECT_FALSE(io.installed_apps().is_installed("com.maker"));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "settings.db"));
    // The first Io went out of scope above, so the coins and the file read here must come from the
    // folder and not from its memory.
    engine::Io io(engine::IoSettings{.data_dir = folder.path().string()});
    EXPECT_EQ(io.stored_settings().get_int("Coins"), 120);
    EXPECT_TRUE(io.data_folder().exists("com.maker.tanks.png"));
}

}  // namespace
