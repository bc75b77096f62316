/*
 * Checks data files by loading them into a throwaway world and gathering what goes wrong in one
 * report. A first pass reads the files and sorts them: catalogs are checked on the spot, while
 * parsed scenes and templates are kept for later. Templates then go into the world before any
 * scene is built, because the files refer to templates by name.
 */
#include "engine/data/validator.hpp"

#include "engine/data/flat_json.hpp"
#include "engine/data/scene_catalog.hpp"
#include "engine/data/scene_files.hpp"

#include <algorithm>
#include <set>

namespace engine {
namespace {

using Documents = std::vector<std::shared_ptr<const SceneDocument>>;

/// A catalog holds a "scenes" list; scene and template files never use that key.
bool is_catalog(std::string_view text, const ValidateOptions& options) {
    Report ignored;  // a broken file is reported when it is parsed as a scene or template
    FlatJson tree;
    // Text that cannot be read counts as no catalog, so it goes on to parse_document, which gets
    // the real report.
    if (!tree.read(text, options.limits, "", ignored)) return false;
    return tree.root().contains("scenes") && !tree.root().contains("objects");
}

void check_catalog(const std::filesystem::path& file, std::string_view text,
                   const ValidateOptions& options, Report& report) {
    auto catalog = SceneCatalog::parse(text, file.parent_path(), file.string(), report, options.limits);
    if (!catalog) return;
    std::error_code ec;
    for (const auto& e : catalog->entries())
        if (!std::filesystem::is_regular_file(e.file, ec))
            report.error(file.string(), "scene \"" + e.name + "\"", "",
                         "scene file " + e.file.string() + " not found");
}

/// Templates of the folder, minus those the checked files define again.
Documents folder_templates(const ValidateOptions& options, const std::set<std::string>& replaced) {
    Documents out;
    std::error_code ec;
    if (options.template_dir.empty() || !std::filesystem::is_directory(options.template_dir, ec)) return out;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(options.template_dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified. Sorting makes the result repeatable: when two files define
    // one name, load_template_documents keeps the first.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Report quiet;
        auto doc = read_document(f, options.limits, quiet, ExpectedDocument::template_tree);
        if (doc && !replaced.count(doc->template_name)) out.push_back(std::move(doc));
    }
    return out;
}

}  // namespace

Report validate_files(const std::vector<std::filesystem::path>& files, const ValidateOptions& options) {
    Report report;
    Documents scenes;
    Documents templates;
    for (const auto& file : files) {
        auto text = read_data_file(file, options.limits, report);
        if (!text) continue;
        if (is_catalog(*text, options)) {
            check_catalog(file, *text, options, report);
            continue;
        }
        auto doc = parse_document(*text, file.string(), options.limits, report);
        if (!doc) continue;
        (doc->kind == DocumentKind::scene ? scenes : templates).push_back(std::move(doc));
    }

    // A world of its own, so checking never touches a running game.
    World world;
    std::set<std::string> checked_names;
    for (const auto& t : templates) checked_names.insert(t->template_name);
    Report quiet;
    // The folder goes in first, so checked templates can copy what is already in the world.
    load_template_documents(world, folder_templates(options, checked_names), quiet, options.limits);
    // One call for all of them lets a template copy another that comes later in the list, and
    // reports two that share a name.
    load_template_documents(world, templates, report, options.limits);
    for (const auto& doc : scenes) {
        // A fresh scene for each document keeps one file's objects out of the next.
        Scene scratch(world, doc->label, false);
        build_document(*doc, scratch, report, BuildOptions{.max_objects = options.limits.max_objects});
    }
    return report;
}

}  // namespace engine
