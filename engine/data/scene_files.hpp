#pragma once
/// Reading scene and template files (JSON, the format in docs/scene-format.md) and building them
/// into scene objects. Every problem is reported with the file, the object path and the field;
/// a load goes on past problems it can skip (an unknown field, a dangling reference) and refuses
/// only a file it cannot read at all (bad JSON, a limit passed).

#include "engine/data/report.hpp"
#include "engine/data/scene_document.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a file is expected to hold; `any` decides from its content.
enum class ExpectedDocument { any, scene, template_tree };

/// Reads a whole file of at most `limits.max_file_bytes`; nullopt (and an error) otherwise.
std::optional<std::string> read_data_file(const std::filesystem::path& file,
                                          const LoadLimits& limits, Report& report);

/// Parses scene or template text against the component types of `types`. Safe on a background
/// thread: it only reads the registry. Null (with errors in `report`) when the text is not a
/// readable document; otherwise the document, without the entries whose problems were reported.
std::shared_ptr<const SceneDocument> parse_document(const TypeRegistry& types, std::string_view text,
                                                    std::string label, const LoadLimits& limits,
                                                    Report& report,
                                                    ExpectedDocument expected = ExpectedDocument::any);
/// The same against the current engine context's types (on its thread).
std::shared_ptr<const SceneDocument> parse_document(std::string_view text, std::string label,
                                                    const LoadLimits& limits, Report& report,
                                                    ExpectedDocument expected = ExpectedDocument::any);
/// `read_data_file` then `parse_document`, labelled with the file's path.
std::shared_ptr<const SceneDocument> read_document(const std::filesystem::path& file,
                                                   const LoadLimits& limits, Report& report,
                                                   ExpectedDocument expected = ExpectedDocument::any);

struct BuildOptions {
    /// Run the registered component checks on what was built.
    bool run_checks = true;
    /// Objects a document may make, template copies counted; past it nothing is built.
    std::size_t max_objects = LoadLimits{}.max_objects;
};

/// Builds a parsed scene into `scene`, as root objects, inside one creation batch: the file's
/// order is the creation order, except for types with an earlier creation order. Templates are
/// looked up in the world's template store. A document that would make more than
/// `options.max_objects` objects, template copies counted, is refused with an error naming its
/// largest entry and template, and nothing is built. Returns the roots made.
std::vector<SceneObject*> build_document(const SceneDocument& document, Scene& scene,
                                         Report& report, const BuildOptions& options = {});

/// Parses and builds scene text into the world's current scene (tools and tests). The problems
/// found are returned, not logged.
Report load_scene_text(World& world, std::string_view text, std::string label = "scene");

/// Loads template files into `world.templates()`, replacing templates of the same names. A
/// template may contain copies of other templates; one that contains itself (directly or through
/// others), and one whose copies of copies would make more than `limits.max_objects` objects,
/// are reported (naming the chain of templates) and left out.
void load_template_documents(World& world,
                             const std::vector<std::shared_ptr<const SceneDocument>>& templates,
                             Report& report, const LoadLimits& limits = {});
/// Reads and loads every `*.json` of `directory` (in name order) as a template.
Report load_templates(World& world, const std::filesystem::path& directory,
                      const LoadLimits& limits = {});
/// Parses and loads one template from text (tools and tests).
Report load_template_text(World& world, std::string_view text, std::string label);

/// The template named `name` in the world's template store, or null.
SceneObject* find_template(World& world, std::string_view name);

/// Objects in the tree of `root`, itself included.
std::size_t tree_size(const SceneObject& root);

/// Object names from the root of its tree down to `object`, joined by '/' ("Player/Gun/Muzzle").
std::string object_path(const SceneObject& object);

/// The scene file text of these trees (ids given in tree order), for diagnostics and tests.
/// References to objects outside them are written as null, template references by name.
std::string dump_objects(const std::vector<const SceneObject*>& roots);
/// Every root object of `scene`.
std::string dump_scene(const Scene& scene);
/// A template file of `root`.
std::string dump_template(const SceneObject& root);

}  // namespace engine
