/*
 * Reads a JSON scene catalog into a list of entries that can be looked up by name or build index.
 * read loads the file and passes its text to parse, which puts each entry through a fixed series
 * of checks and adds it only if all of them pass. Duplicates are judged against the entries
 * already accepted, so the first one stays.
 */
#include "engine/data/scene_catalog.hpp"

#include "engine/data/flat_json.hpp"
#include "engine/data/scene_files.hpp"

#include <limits>

namespace engine {
namespace {

/// A scene file name that stays inside the catalog's folder: relative, no "..", a .json file.
bool safe_scene_file(const std::string& name, std::string& why) {
    const std::filesystem::path p(name);
    // is_absolute alone is not enough on Windows, where "C:a.json" has a root name and "\a.json" a
    // root directory, yet neither is absolute.
    if (name.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return why = "must be a file name relative to the catalog", false;
    // Compares whole path parts, so "a..b.json" is allowed while "sub/../a.json" is refused even
    // though it would end up inside.
    for (const auto& part : p)
        if (part == "..") return why = "must not leave the catalog's folder", false;
    // The match is exact, so "Level.JSON" is refused.
    if (p.extension() != ".json") return why = "must be a .json file", false;
    return true;
}

}  // namespace

std::optional<SceneCatalog> SceneCatalog::read(const std::filesystem::path& catalog_file,
                                               Report& report, const LoadLimits& limits) {
    auto text = read_data_file(catalog_file, limits, report);
    if (!text) return std::nullopt;
    return parse(*text, catalog_file.parent_path(), catalog_file.string(), report, limits);
}

std::optional<SceneCatalog> SceneCatalog::parse(std::string_view text,
                                                const std::filesystem::path& folder,
                                                const std::string& label, Report& report,
                                                const LoadLimits& limits) {
    FlatJson tree;
    if (!tree.read(text, limits, label, report)) return std::nullopt;
    const JsonView scenes = tree.root().find("scenes");
    if (!scenes.is_array()) {
        report.error(label, "", "", "a scene catalog holds a \"scenes\" list");
        return std::nullopt;
    }
    SceneCatalog catalog;
    std::size_t i = 0;
    for (JsonView e : scenes) {
        // Advances before any check can skip the entry, so the number in a message is the position
        // in the file.
        const std::string where = "scenes[" + std::to_string(i++) + "]";
        auto bad = [&](const std::string& message) { report.error(label, where, "", message); };
        const JsonView name = e.find("name");
        const JsonView file = e.find("file");
        int64_t index = -1;
        if (!e.is_object()) {
            bad("an entry must be an object with \"name\", \"build_index\" and \"file\"");
            continue;
        }
        if (!name.is_string() || name.string().empty()) {
            bad("\"name\" must be the scene's name");
            continue;
        }
        const std::string scene(name.string());
        // The 64-bit value is checked before it is narrowed: 3000000000 is refused here instead of
        // turning into some other int.
        if (!e.find("build_index").integer(index) || index < 0 || index > std::numeric_limits<int>::max()) {
            bad("scene \"" + scene + "\": \"build_index\" must be an integer from 0");
            continue;
        }
        std::string why;
        if (!file.is_string() || !safe_scene_file(std::string(file.string()), why)) {
            // An empty `why` means the value was not a string at all, so the general message is
            // used.
            bad("scene \"" + scene + "\": \"file\" " + (why.empty() ? "must be the scene's file" : why));
            continue;
        }
        // A rejected entry was never added, so it does not block a later one with the same name.
        if (catalog.find(scene)) {
            bad("scene \"" + scene + "\" is listed twice");
            continue;
        }
        if (const CatalogEntry* other = catalog.find(int(index))) {
            bad("build index " + std::to_string(index) + " is used by \"" + other->name + "\" and \"" +
                scene + "\"");
            continue;
        }
        catalog.add({scene, int(index), folder / std::string(file.string())});
    }
    return catalog;
}

// The pointer leads into the entry vector, so it can dangle after the next add.
const CatalogEntry* SceneCatalog::find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const CatalogEntry* SceneCatalog::find(int build_index) const {
    for (const auto& e : entries_)
        if (e.build_index == build_index) return &e;
    return nullptr;
}

}  // namespace engine
