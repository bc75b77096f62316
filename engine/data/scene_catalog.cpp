#include "engine/data/scene_catalog.hpp"

#include "engine/data/json_limits.hpp"
#include "engine/data/scene_files.hpp"

#include <nlohmann/json.hpp>

#include <limits>

namespace engine {
namespace {

using Json = nlohmann::json;

/// A scene file name that stays inside the catalog's folder: relative, no "..", a .json file.
bool safe_scene_file(const std::string& name, std::string& why) {
    const std::filesystem::path p(name);
    if (name.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return why = "must be a file name relative to the catalog", false;
    for (const auto& part : p)
        if (part == "..") return why = "must not leave the catalog's folder", false;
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
    if (!check_json_limits(text, limits, label, report)) return std::nullopt;
    const Json root = Json::parse(text, nullptr, false);
    auto scenes = root.is_object() ? root.find("scenes") : root.end();
    if (!root.is_object() || scenes == root.end() || !scenes->is_array()) {
        report.error(label, "", "", "a scene catalog holds a \"scenes\" list");
        return std::nullopt;
    }
    SceneCatalog catalog;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& e = (*scenes)[i];
        const std::string where = "scenes[" + std::to_string(i) + "]";
        auto bad = [&](const std::string& message) { report.error(label, where, "", message); };
        if (!e.is_object()) {
            bad("an entry must be an object with \"name\", \"build_index\" and \"file\"");
            continue;
        }
        auto name = e.find("name");
        auto index = e.find("build_index");
        auto file = e.find("file");
        if (name == e.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            bad("\"name\" must be the scene's name");
            continue;
        }
        const std::string scene = name->get<std::string>();
        if (index == e.end() || !index->is_number_integer() || index->get<int64_t>() < 0 ||
            index->get<int64_t>() > std::numeric_limits<int>::max()) {
            bad("scene \"" + scene + "\": \"build_index\" must be an integer from 0");
            continue;
        }
        std::string why;
        if (file == e.end() || !file->is_string() || !safe_scene_file(file->get<std::string>(), why)) {
            bad("scene \"" + scene + "\": \"file\" " + (why.empty() ? "must be the scene's file" : why));
            continue;
        }
        const int build_index = int(index->get<int64_t>());
        if (catalog.find(scene)) {
            bad("scene \"" + scene + "\" is listed twice");
            continue;
        }
        if (const CatalogEntry* other = catalog.find(build_index)) {
            bad("build index " + std::to_string(build_index) + " is used by \"" + other->name +
                "\" and \"" + scene + "\"");
            continue;
        }
        catalog.add({scene, build_index, folder / file->get<std::string>()});
    }
    return catalog;
}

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
