#include "engine/core/engine_context.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

/// A data folder of the test program's own while it runs, for any session that does not name
/// one: the default is the player's real folder, which a test must never write.
class ProgramDataFolder {
public:
    ProgramDataFolder() {
        if (std::getenv("LONGSHOT_DATA")) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "longshot-tests-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        path_ = pattern;
        ::setenv("LONGSHOT_DATA", pattern.c_str(), 1);
    }
    ~ProgramDataFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ProgramDataFolder(const ProgramDataFolder&) = delete;
    ProgramDataFolder& operator=(const ProgramDataFolder&) = delete;

private:
    std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Static, so a test that ends the program through exit() still removes it.
    static const ProgramDataFolder data;
    // One engine context for the whole test program, as the game has one for its process.
    engine::EngineContext context;
    // Tests read diagnostics through log captures; the console only needs the loud ones.
    engine::log::set_console_level(engine::log::Level::error);
    return RUN_ALL_TESTS();
}
