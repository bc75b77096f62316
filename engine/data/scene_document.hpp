#pragma once
/// A scene or template file as read, before any object exists: objects with their settings,
/// components with field values checked against the declarations, references still by id or
/// template name. Parsing fills it on any thread; building turns it into scene objects on the
/// game thread.

#include "engine/data/declaration.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// Limits on what a file may hold; past them the file is refused with a clear error.
struct LoadLimits {
    std::size_t max_file_bytes = std::size_t(16) << 20;  ///< bytes of one file
    int max_depth = 128;                                  ///< nesting of JSON arrays and objects
    std::size_t max_objects = 200'000;                    ///< scene objects in one file
    std::size_t max_array_length = 200'000;               ///< entries of one array or object
};

/// An object written by id, optionally one of its components by registered type name.
struct FileRef {
    int64_t id = 0;
    std::string component;
};
/// A template written by name.
struct FileTemplate {
    std::string name;
};

struct FileValue;
struct FileRecordEntry;
using FileList = std::vector<FileValue>;
struct FileRecord {
    std::vector<FileRecordEntry> entries;
};
/// A field value as written, already of the field's kind. Assets hold their name.
struct FileValue {
    std::variant<std::monostate, bool, int32_t, float, std::string, Vec2, Vec3, Color, Quat,
                 FileRef, FileTemplate, FileList, FileRecord>
        data;
};
struct FileRecordEntry {
    std::string name;
    FileValue value;
};

struct FileField {
    const FieldInfo* info = nullptr;
    FileValue value;
};

struct FileComponent {
    const TypeInfo* type = nullptr;
    /// Written only where a file says so; a new component is enabled.
    std::optional<bool> enabled;
    std::vector<FileField> fields;
};

/// One object entry. An entry naming a template is a copy of it; what the entry sets (name,
/// pose, components, children) changes or adds to the copy.
struct FileObject {
    std::optional<int64_t> id;
    std::string template_name;
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position;
    /// Euler degrees.
    std::optional<Vec3> rotation;
    std::optional<Vec3> scale;
    std::vector<FileComponent> components;
    std::vector<FileObject> children;

    /// The name the object gets: its own, else its template's, else "Object".
    std::string display_name() const;
};

enum class DocumentKind { scene, template_tree };

struct SceneDocument {
    /// The file name used in messages.
    std::string label;
    DocumentKind kind = DocumentKind::scene;
    /// For a template: its name (the root's "name", else the file's stem).
    std::string template_name;
    /// Root entries; a template has exactly one.
    std::vector<FileObject> roots;
    std::size_t object_count = 0;
};

}  // namespace engine
