/*
 * Gives tests a private directory to work in and two helpers that move whole files in and out of
 * it as raw bytes. A test joins names onto the folder with operator/, writes and reads through
 * those paths, and lists what is there with names().
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace io_test {

class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string; path_
        // takes the finished name only on success and otherwise stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "longshot-io-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot make a temporary folder";
    }
    ~TempFolder() {
        // With an error_code a failed removal is reported in ec; an exception leaving a destructor
        // would terminate the test run.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Two copies would hold one path, and the first destroyed would delete the folder under the
    // other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    /// Names of the files in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace io_test
