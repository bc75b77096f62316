#pragma once
// Inside the data module: turns a parsed document into scene objects, in two passes so that
// references by id can point forward in the file.

#include "engine/data/component_checks.hpp"
#include "engine/data/scene_files.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

/// Counts the objects that file entries make once template copies are expanded. Counts stop
/// at `cap` (one past the limit): past it the exact number does not matter, and templates that
/// copy templates grow as a power of their nesting.
class ExpansionCount {
public:
    /// Objects a template copy makes, or nullopt for a template that does not exist.
    using TemplateSize = std::function<std::optional<std::size_t>(const std::string& name)>;

    ExpansionCount(std::size_t cap, TemplateSize template_size)
        : cap_(cap), template_size_(std::move(template_size)) {}

    /// The objects `entry` and its children make; `largest` becomes the template whose copies
    /// add the most (empty when none does).
    std::size_t of(const FileObject& entry, std::string& largest) const;
    std::size_t cap() const { return cap_; }

private:
    std::size_t add(std::size_t a, std::size_t b) const { return std::min(cap_, a + b); }
    void count(const FileObject& entry, std::size_t& total,
               std::unordered_map<std::string, std::size_t>& by_template) const;

    std::size_t cap_;
    TemplateSize template_size_;
};

/// Where in a field a value sits, for messages ("element 2: Markers: element 0: "). Spelled
/// out only when a message needs it: a scene has hundreds of thousands of values and few faults.
struct ValuePlace {
    const ValuePlace* outer = nullptr;
    std::string_view record_field{};  ///< a record entry's name; empty for a list element
    std::size_t element = 0;          ///< a list element's index
    /// The words before a message about this value; empty for the field itself.
    std::string text() const;
};

class DocumentBuilder {
public:
    DocumentBuilder(const SceneDocument& document, Scene& scene, Report& report);

    /// Pass 1: makes the objects and components of `entry` under `parent`; with `into`, fills
    /// that existing object instead of making one (a template's root).
    SceneObject& build_entry(const FileObject& entry, SceneObject* parent, SceneObject* into = nullptr);
    /// Pass 2: sets every field written in the file, references resolved.
    void set_fields();
    /// Runs the registered component checks on these trees.
    void run_checks(const std::vector<SceneObject*>& roots) const;

private:
    struct Pending {
        Component* component;
        const FileComponent* entry;
    };
    SceneObject& make_object(const FileObject& entry, SceneObject* parent, SceneObject* into);
    void apply_settings(const FileObject& entry, SceneObject& object) const;
    void remember_id(const FileObject& entry, SceneObject& object);
    void add_components(const FileObject& entry, SceneObject& object);
    SceneObject* lookup_template(const std::string& name);
    /// `place` is null for the field itself.
    Value resolve(const FileValue& value, const ValueShape& shape, const ValuePlace* place,
                  std::vector<std::string>& errors);
    Value resolve_ref(const FileRef& ref, const ValueShape& shape, const ValuePlace* place,
                      std::vector<std::string>& errors);
    SceneObject* object_with_id(int64_t id, const ValuePlace* place, std::vector<std::string>& errors);

    const SceneDocument& document_;
    Scene& scene_;
    Report& report_;
    std::unordered_map<int64_t, SceneObject*> ids_;
    std::unordered_map<std::string, SceneObject*> templates_;
    std::vector<Pending> pending_;
};

}  // namespace engine
