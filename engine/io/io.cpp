/*
 * Builds the platform services of one run from its settings and answers the installed-apps query.
 * Failing to get a data folder does not stop the start: the folder object then refuses reads and
 * writes with the reason, and stored settings fall back to memory.
 */
#include "engine/io/io.hpp"

#include "engine/core/log.hpp"

#include <algorithm>

namespace engine {
namespace {

FileFolder open_data_folder(const IoSettings& settings) {
    auto folder = resolve_data_folder(settings.data_dir);
    if (folder) return FileFolder(folder.value(), FileFolder::Access::read_write);
    log::warn(log::str("io: ", folder.error(), "; files of the data folder are unavailable"));
    return FileFolder::unavailable(folder.error());
}

StoredSettings open_stored_settings(const IoSettings& settings, const FileFolder& data) {
    if (settings.settings_in_memory) return StoredSettings::in_memory();
    if (!data.available()) {
        log::warn("io: no data folder; stored settings live in memory only");
        return StoredSettings::in_memory();
    }
    return StoredSettings(data.root());
}

}  // namespace

// Members are built in the order the class declares them. `data_` must stay ahead of `stored_`,
// because `open_stored_settings` asks the finished folder whether it is available and where its
// root is.
Io::Io(IoSettings settings)
    : data_(open_data_folder(settings)),
      streaming_(settings.streaming_assets_dir, FileFolder::Access::read_only),
      stored_(open_stored_settings(settings, data_)),
      links_(settings.links),
      installed_(std::move(settings.installed_apps)) {}

Io::~Io() = default;

void Io::set_installed_apps(std::vector<std::string> package_ids) {
    installed_ = InstalledApps(std::move(package_ids));
}

InstalledApps::InstalledApps(std::vector<std::string> package_ids)
    : package_ids_(std::move(package_ids)) {}

bool InstalledApps::is_installed(std::string_view package_id) const {
    return std::find(package_ids_.begin(), package_ids_.end(), package_id) != package_ids_.end();
}

}  // namespace engine
