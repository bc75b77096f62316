/*
 * Decides where the game keeps its data and makes sure that folder exists. The environment is read
 * into plain values first, the choice is then made from those values alone, and the filesystem is
 * touched last, so the order of priority can be exercised without changing the process
 * environment.
 */
#include "engine/core/log.hpp"
#include "engine/io/io.hpp"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

std::string env_or_empty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

DataFolderSources DataFolderSources::from_environment(std::string_view explicit_dir) {
    return {
        .explicit_dir = std::string(explicit_dir),
        .longshot_data = env_or_empty("LONGSHOT_DATA"),
        .xdg_data_home = env_or_empty("XDG_DATA_HOME"),
        .home = env_or_empty("HOME"),
    };
}

Outcome<std::filesystem::path> choose_data_folder(const DataFolderSources& sources) {
    namespace fs = std::filesystem;
    // Taken as given, even when relative; `resolve_data_folder` makes it absolute against the
    // working directory.
    if (!sources.explicit_dir.empty()) return Outcome<fs::path>::success(sources.explicit_dir);
    if (!sources.longshot_data.empty()) return Outcome<fs::path>::success(sources.longshot_data);
    // A relative XDG_DATA_HOME is invalid and must be ignored, so the folder never depends on
    // where the game happened to be started from.
    if (fs::path xdg = sources.xdg_data_home; !xdg.empty() && xdg.is_absolute())
        return Outcome<fs::path>::success(xdg / "longshot");
    if (fs::path home = sources.home; !home.empty() && home.is_absolute())
        return Outcome<fs::path>::success(home / ".local" / "share" / "longshot");
    return Outcome<fs::path>::failure(
        "no data folder: give --data-dir, or set LONGSHOT_DATA, XDG_DATA_HOME or HOME");
}

Outcome<std::filesystem::path> resolve_data_folder(std::string_view explicit_dir) {
    namespace fs = std::filesystem;
    auto chosen = choose_data_folder(DataFolderSources::from_environment(explicit_dir));
    if (!chosen) return chosen;
    std::error_code ec;
    // Not fatal when it fails: the path as chosen may still be usable.
    fs::path folder = fs::absolute(chosen.value(), ec);
    if (ec) folder = chosen.value();
    fs::create_directories(folder, ec);
    // An existing folder is no error for `create_directories`, so a second run passes; the extra
    // test makes sure that the path really names a directory.
    if (ec || !fs::is_directory(folder, ec))
        return Outcome<fs::path>::failure(
            log::str("data folder ", folder.string(), " cannot be made: ",
                     ec ? ec.message() : std::string("not a directory")));
    return Outcome<fs::path>::success(std::move(folder));
}

}  // namespace engine
