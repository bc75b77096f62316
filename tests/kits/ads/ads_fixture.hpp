#pragma once
#include "engine/io/io.hpp"
#include "kits/ads/ads.hpp"
#include "tests/engine/io/temp_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ads::testing {

using io_test::TempFolder;

/// The repository's assets/streaming folder (tests run with LONGSHOT_SOURCE_DIR set).
inline std::filesystem::path shipped_streaming_assets() {
    const char* root = std::getenv("LONGSHOT_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "assets" / "streaming";
}

/// A world with the platform's input and output in a temporary data folder (links recorded,
/// not opened).
class ServicesTest : public ::testing::Test {
protected:
    TempFolder data;
    engine::World world;
    engine::Io& io = world.add_subsystem<engine::Io>(io_settings(data));

    static engine::IoSettings io_settings(const TempFolder& folder) {
        engine::IoSettings settings;
        settings.data_dir = folder.path().string();
        settings.settings_in_memory = true;
        return settings;
    }
};

}  // namespace ads::testing
