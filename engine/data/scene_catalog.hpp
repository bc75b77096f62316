#pragma once
/// The scene catalog (assets/scenes/catalog.json): each scene's name, build index and file.

#include "engine/data/report.hpp"
#include "engine/data/scene_document.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CatalogEntry {
    std::string name;
    int build_index = -1;
    /// The scene file, inside the catalog's folder.
    std::filesystem::path file;
};

class SceneCatalog {
public:
    SceneCatalog() = default;

    /// Reads a catalog file; scene files are named relative to its folder and must stay inside
    /// it. Nullopt (with errors) when the catalog cannot be used at all; entries with problems
    /// are reported and left out.
    static std::optional<SceneCatalog> read(const std::filesystem::path& catalog_file, Report& report,
                                            const LoadLimits& limits = {});
    /// The same from text; `folder` is where the scene files are.
    static std::optional<SceneCatalog> parse(std::string_view text, const std::filesystem::path& folder,
                                             const std::string& label, Report& report,
                                             const LoadLimits& limits = {});

    const CatalogEntry* find(std::string_view name) const;
    const CatalogEntry* find(int build_index) const;
    const std::vector<CatalogEntry>& entries() const { return entries_; }
    void add(CatalogEntry entry) { entries_.push_back(std::move(entry)); }

private:
    std::vector<CatalogEntry> entries_;
};

}  // namespace engine
