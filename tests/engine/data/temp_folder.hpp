/*
 * Gives a test a scratch folder that lives as long as the object: made on construction, filled
 * through write, and removed with its contents at the end.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace engine::testing {

/// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // A random number in the name keeps test programs that run side by side out of each
        // other's folders.
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("longshot_data_" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // Two copies would share one folder, and the first one destroyed would delete it under the
    // other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path write(const std::string& name, const std::string& text) const {
        const auto p = path_ / name;
        // The name may hold folders, as in "a/b.json"; an output stream does not create them.
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is written
        // out before the path is returned.
        std::ofstream(p) << text;
        return p;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
