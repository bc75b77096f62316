#pragma once
#include "engine/io/io.hpp"
#include "kits/ads/ads.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace ads::testing {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "longshot-ads-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot make a temporary folder";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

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
