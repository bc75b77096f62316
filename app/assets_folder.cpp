/*
 * Resolves the asset root, checking only the working directory's candidate.
 */
#include "app/commands.hpp"

namespace app {

std::filesystem::path assets_folder(const std::string& given) {
    if (!given.empty()) return given;
    // With this, a failed check yields false instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_directory("assets", ec)) return "assets";
    return LONGSHOT_SOURCE_ASSETS;
}

}  // namespace app
