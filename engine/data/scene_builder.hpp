#pragma once
// Inside the data module: turns a parsed document into scene objects, in two passes so that
// references by id can point forward in the file.

#include "engine/data/component_checks.hpp"
#include "engine/data/scene_files.hpp"

#include <unordered_map>

namespace engine {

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
    Value resolve(const FileValue& value, const ValueShape& shape, const std::string& prefix,
                  std::vector<std::string>& errors);
    Value resolve_ref(const FileRef& ref, const ValueShape& shape, const std::string& prefix,
                      std::vector<std::string>& errors);
    SceneObject* object_with_id(int64_t id, const std::string& prefix, std::vector<std::string>& errors);

    const SceneDocument& document_;
    Scene& scene_;
    Report& report_;
    std::unordered_map<int64_t, SceneObject*> ids_;
    std::unordered_map<std::string, SceneObject*> templates_;
    std::vector<Pending> pending_;
};

}  // namespace engine
