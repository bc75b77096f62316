#pragma once
/// A data folder for one benchmark run, on the same filesystem as the temporary folder, removed
/// with everything in it when the run ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace bench {

class BenchFolder {
public:
    explicit BenchFolder(std::string_view name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("longshot-bench-" + std::string(name) + "-XXXXXX"))
                .string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace bench
