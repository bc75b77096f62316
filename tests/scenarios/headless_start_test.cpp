// A headless level starts without the window, sound device and network libraries: they, and
// the many libraries they bring, are opened only when a window, a device or a request needs
// them, which keeps a headless start short.
#include "scenario_fixture.hpp"

#include <fstream>
#include <string>

namespace app::testing {
namespace {

/// Whether a library whose file name contains `name` is mapped into this process.
bool mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

using HeadlessStart = Scenario;

TEST_F(HeadlessStart, AHeadlessLevelLoadsNeitherTheWindowNorTheNetworkLibraries) {
    // A fresh process: libraries an earlier test of this program opened would still be mapped.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlayOptions o = options(12);
            o.bot = true;
            if (!start(o)) std::_Exit(2);
            frames(120);
            std::_Exit((mapped("libSDL2") ? 4 : 0) | (mapped("libcurl") ? 8 : 0));
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace app::testing
