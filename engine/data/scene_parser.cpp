// Scene and template files: JSON text to a SceneDocument. Runs on any thread (the background
// loader parses here); it reads the type registry it is handed and nothing else.
#include "engine/core/text.hpp"
#include "engine/data/flat_json.hpp"
#include "engine/data/scene_files.hpp"

#include <cmath>
#include <fstream>
#include <limits>

namespace engine {
namespace {

using Json = JsonView;

std::string json_kind(Json j) { return std::string(j.kind_name()); }

// Stops at the first key that is not allowed and copies it into `bad`, so a caller reports at most
// one unknown key per object. `bad` is left alone when the result is true.
bool only_keys(Json j, std::initializer_list<std::string_view> allowed, std::string& bad) {
    for (Json member : j) {
        bool known = false;
        for (std::string_view a : allowed) known = known || member.key() == a;
        if (!known) return bad = std::string(member.key()), false;
    }
    return true;
}

// Does no narrowing: callers that need a smaller range, such as layers and 32-bit fields, compare
// the 64-bit value before they cast it.
std::optional<int64_t> read_int64(Json j) {
    int64_t v = 0;
    if (j.integer(v)) return v;
    return std::nullopt;
}

/// A finite number that fits a float.
bool read_float(Json j, float& out, std::string& error) {
    if (!j.is_number()) return error = "expected a number, found " + json_kind(j), false;
    const double d = j.number();
    // The range is compared as a double, before the cast, because converting a double beyond
    // float's range is undefined. 1e39 is refused, as the largest float is about 3.4e38. The
    // `isfinite` test is needed for NaN, which would pass the comparison.
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max()))
        return error = "number out of range", false;
    out = float(d);
    return true;
}

/// An array of `min_count` to `max_count` numbers.
bool read_numbers(Json j, std::size_t min_count, std::size_t max_count, float* out, std::string& error) {
    // `out` must have room for `max_count` floats. A shorter list leaves the remaining floats as
    // the caller set them, and a failure part way leaves the earlier ones written, so callers use
    // `out` only when the result is true.
    if (!j.is_array() || j.size() < min_count || j.size() > max_count) {
        const std::string wanted = min_count == max_count
                                       ? "a list of " + std::to_string(min_count) + " numbers"
                                       : "a list of " + std::to_string(min_count) + " or " +
                                             std::to_string(max_count) + " numbers";
        error = "expected " + wanted + ", found " + json_kind(j) +
                (j.is_array() ? " of " + std::to_string(j.size()) : "");
        return false;
    }
    std::size_t i = 0;
    for (Json e : j) {
        // Counts from 0: for [1, "x", 3] the message begins with "entry 1: ".
        if (!read_float(e, out[i], error)) return error = "entry " + std::to_string(i) + ": " + error, false;
        ++i;
    }
    return true;
}

/// Where an object entry stands in the file, for messages ("Player/Gun/Muzzle"). Spelled out
/// only when a message needs it: a scene has thousands of objects and few faults.
struct ObjectPlace {
    // Both pointers are borrowed, the parent from the stack of the enclosing `read_object` call
    // and the object from the document being built. A place is therefore good only while that
    // entry is being read.
    const ObjectPlace* parent = nullptr;
    const FileObject* object = nullptr;  ///< null above the top entries
    std::string text() const {
        // Ends the recursion. The place above the top entries gives an empty text, so a top entry
        // reads "Player" and its child "Player/Gun", with no leading slash.
        if (!object) return {};
        const std::string above = parent ? parent->text() : std::string();
        return above.empty() ? object->display_name() : above + "/" + object->display_name();
    }
};

/// The members of an object entry, found in one walk over them.
struct ObjectMembers {
    // A slot whose key is absent keeps its default view, which the readers below test as false and
    // take as "not given".
    Json id, name, template_name, tag, layer, active, pose, components, children;
    std::string_view unknown;  ///< the first key that is none of them
    bool any_unknown = false;

    explicit ObjectMembers(Json j) {
        for (Json member : j) {
            const std::string_view key = member.key();
            Json* slot = key == "id"           ? &id
                         : key == "name"       ? &name
                         : key == "template"   ? &template_name
                         : key == "tag"        ? &tag
                         : key == "layer"      ? &layer
                         : key == "active"     ? &active
                         : key == "pose"       ? &pose
                         : key == "components" ? &components
                         : key == "children"   ? &children
                                               : nullptr;
            // Keys are never written twice (the reader refuses such files), so each slot is the
            // member of its name.
            if (slot) *slot = member;
            else if (key != "comment" && !any_unknown) unknown = key, any_unknown = true;
        }
    }
};

// One reader serves one document, since `objects_` and `failed_` are never reset. Readers of whole
// entries report problems themselves, with the object's path. Readers of single values know no
// path: they put a message in `error` and return nullopt, and `read_component` adds the place and
// field name.
class DocumentReader {
public:
    DocumentReader(const TypeRegistry& types, std::string label, const LoadLimits& limits, Report& report)
        : types_(types), label_(std::move(label)), limits_(limits), report_(report) {}

    std::shared_ptr<SceneDocument> read(Json root, ExpectedDocument expected) {
        auto doc = std::make_shared<SceneDocument>();
        doc->label = label_;
        if (!root.is_object()) {
            file_error("the file must hold a JSON object, found " + json_kind(root));
            return nullptr;
        }
        // Without this test a catalog read as `any` would be taken for a template, as it has no
        // "objects" key. A file with both keys passes on.
        if (root.contains("scenes") && !root.contains("objects")) {
            file_error("this is a scene catalog, not a scene or template file");
            return nullptr;
        }
        // A file read as `template_tree` is not switched to a scene by its "objects" key: it goes
        // to `read_template`, where that key is reported as unknown.
        const bool scene = expected == ExpectedDocument::scene ||
                           (expected == ExpectedDocument::any && root.contains("objects"));
        if (scene) read_scene(root, *doc);
        else read_template(root, *doc);
        // Only the object limit sets `failed_`. It discards the half-built document, while other
        // problems leave a document with errors beside it in the report.
        if (failed_) return nullptr;
        // Counts the entries written in this file; an entry that names a template counts as one,
        // whatever the template holds.
        doc->object_count = objects_;
        return doc;
    }

private:
    // Reporting does not stop the reading; a caller that must stop returns or sets `failed_`
    // itself.
    void file_error(std::string message) { report_.error(label_, "", "", std::move(message)); }
    void error(const ObjectPlace& place, std::string field, std::string message) {
        report_.error(label_, place.text(), std::move(field), std::move(message));
    }

    void read_scene(Json root, SceneDocument& doc) {
        doc.kind = DocumentKind::scene;
        std::string bad;
        if (!only_keys(root, {"objects", "comment"}, bad))
            file_error("unknown key " + in_quotes(bad) + " (a scene file holds \"objects\")");
        Json it = root.find("objects");
        if (!it.is_array()) {
            file_error("a scene file holds an \"objects\" list");
            return;
        }
        doc.roots.reserve(it.size());
        for (Json entry : it) {
            if (failed_) return;
            read_object(entry, ObjectPlace{}, doc.roots.emplace_back());
        }
    }

    void read_template(Json root, SceneDocument& doc) {
        doc.kind = DocumentKind::template_tree;
        Json name = root.find("name");
        // The fallback takes the file name without folder and extension: a label of
        // "enemies/Bat.json" gives "Bat". It also serves a "name" that is not text, which
        // `read_identity` then reports.
        doc.template_name = name.is_string() ? std::string(name.string())
                                             : std::filesystem::path(label_).stem().string();
        if (doc.template_name.empty()) file_error("a template needs a name");
        // The file's top JSON object is itself the root's entry, so its tag, components and
        // children are read like those of any scene object.
        read_object(root, ObjectPlace{}, doc.roots.emplace_back());
        // The template's root takes the template's name, so a copy is called after it.
        doc.roots.front().name = doc.template_name;
    }

    void read_object(Json j, const ObjectPlace& parent, FileObject& out) {
        if (!j.is_object()) {
            error(parent, "", "an object entry must be a JSON object, found " + json_kind(j));
            return;
        }
        // Counted before anything is read from the entry. With a limit of 3 the fourth object
        // makes the count 4 and fails. The loops over entries and children test `failed_` before
        // each step, so the recursion unwinds and the message appears once.
        if (++objects_ > limits_.max_objects) {
            file_error("more than " + std::to_string(limits_.max_objects) + " objects");
            failed_ = true;
            return;
        }
        const ObjectMembers members(j);
        read_identity(members, parent, out);
        // Made after `read_identity`, so that messages from here on can show this object's own
        // name. The children receive it as their parent.
        const ObjectPlace place{.parent = &parent, .object = &out};
        if (members.any_unknown) error(place, "", "unknown key " + in_quotes(std::string(members.unknown)));
        read_settings(members, place, out);
        if (members.pose) read_pose(members.pose, place, out);
        if (members.components) read_components(members.components, place, out);
        if (Json it = members.children) {
            if (!it.is_array()) {
                error(place, "", "\"children\" must be a list, found " + json_kind(it));
                return;
            }
            // Reserved in full: the children's places point at the entries above them.
            out.children.reserve(it.size());
            for (Json child : it) {
                if (failed_) return;
                read_object(child, place, out.children.emplace_back());
            }
        }
    }

    /// The keys that make up the object's name in messages come first.
    void read_identity(const ObjectMembers& m, const ObjectPlace& parent, FileObject& out) {
        // Problems here are placed at the parent, because `out` has no name to show yet. An empty
        // name is accepted, an empty template name is not.
        if (Json it = m.name) {
            if (it.is_string()) out.name = std::string(it.string());
            else error(parent, "", "\"name\" must be text, found " + json_kind(it));
        }
        if (Json it = m.template_name) {
            if (it.is_string() && !it.string().empty()) out.template_name = std::string(it.string());
            else error(parent, "", "\"template\" must be a template's name");
        }
    }

    void read_settings(const ObjectMembers& m, const ObjectPlace& path, FileObject& out) {
        if (Json it = m.id) {
            if (auto id = read_int64(it)) out.id = *id;
            else error(path, "", "\"id\" must be an integer, found " + json_kind(it));
        }
        if (Json it = m.tag) {
            if (it.is_string()) out.tag = std::string(it.string());
            else error(path, "", "\"tag\" must be text, found " + json_kind(it));
        }
        if (Json it = m.layer) {
            auto layer = read_int64(it);
            // Compared in 64 bits before the cast, so a huge number cannot wrap into the range.
            // With -1 or 32 the layer stays unset and the rest of the object is kept.
            if (layer && *layer >= 0 && *layer <= 31) out.layer = int(*layer);
            else error(path, "", "\"layer\" must be an integer from 0 to 31");
        }
        if (Json it = m.active) {
            if (it.is_boolean()) out.active = it.boolean();
            else error(path, "", "\"active\" must be true or false, found " + json_kind(it));
        }
    }

    void read_pose(Json j, const ObjectPlace& path, FileObject& out) {
        if (!j.is_object()) {
            error(path, "", "\"pose\" must be an object, found " + json_kind(j));
            return;
        }
        std::string bad;
        // Unlike an object or component entry, a pose does not accept a "comment" key.
        if (!only_keys(j, {"position", "rotation", "scale"}, bad))
            error(path, "", "unknown key " + in_quotes(bad) + " in \"pose\"");
        // Each part stands alone: an absent one stays unset, and a faulty one is reported without
        // losing the other two. The rotation is kept as the three numbers written, whereas a
        // rotation field in `read_value` is converted at once.
        auto vec = [&](const char* key, std::optional<Vec3>& target) {
            Json it = j.find(key);
            if (!it) return;
            Vec3 v{};
            std::string e;
            // `read_numbers` writes through a pointer to the first member, so this relies on `x`,
            // `y` and `z` being consecutive floats. The vector fields in `read_value` do the same.
            if (read_numbers(it, 3, 3, &v.x, e)) target = v;
            else error(path, "", std::string("pose ") + key + ": " + e);
        };
        vec("position", out.position);
        vec("rotation", out.rotation);
        vec("scale", out.scale);
    }

    void read_components(Json j, const ObjectPlace& path, FileObject& out) {
        if (!j.is_array()) {
            error(path, "", "\"components\" must be a list, found " + json_kind(j));
            return;
        }
        out.components.reserve(j.size());
        for (Json entry : j) read_component(entry, path, out);
    }

    void read_component(Json j, const ObjectPlace& path, FileObject& out) {
        Json type_key = j.find("type");
        if (!type_key.is_string()) {
            error(path, "", "a component entry must be an object with a \"type\"");
            return;
        }
        const std::string type_name(type_key.string());
        // Looked up before anything is added, so an unknown type leaves no component behind. Once
        // the entry exists, later problems cost only the part they concern.
        const TypeInfo* type = types_.find(type_name);
        if (!type) {
            error(path, type_name, "unknown component type " + in_quotes(type_name));
            return;
        }
        FileComponent& component = out.components.emplace_back();
        // The document keeps pointers to the registry's types and fields, so the registry must
        // outlive each document parsed against it.
        component.type = type;
        std::string bad;
        if (!only_keys(j, {"type", "enabled", "fields", "comment"}, bad))
            error(path, type_name, "unknown key " + in_quotes(bad) + " (field values go in \"fields\")");
        if (Json it = j.find("enabled")) {
            if (it.is_boolean()) component.enabled = it.boolean();
            else error(path, type_name, "\"enabled\" must be true or false");
        }
        Json fields = j.find("fields");
        if (!fields) return;
        if (!fields.is_object()) {
            error(path, type_name, "\"fields\" must be an object, found " + json_kind(fields));
            return;
        }
        component.fields.reserve(fields.size());
        for (Json value : fields) {
            const std::string name(value.key());
            const FieldInfo* field = type->field(name);
            if (!field) {
                error(path, type_name + "." + name, "unknown field");
                continue;
            }
            std::string e;
            // The field's declared shape, not the JSON, decides how the value is read. A value
            // that fails is not stored, and the component's other fields are still read.
            if (auto v = read_value(value, field->shape(), e))
                component.fields.push_back({field, std::move(*v)});
            else error(path, type_name + "." + name, e);
        }
    }

    // Nullopt means failure, with the reason in `error`. A JSON null for a reference or asset is a
    // success and gives an empty `FileValue`; the two must not be confused. Lists and records come
    // back here for their elements, so shapes can nest.
    std::optional<FileValue> read_value(Json j, const ValueShape& shape, std::string& error) {
        auto wrong = [&](const std::string& wanted) -> std::optional<FileValue> {
            error = "expected " + wanted + ", found " + json_kind(j);
            return std::nullopt;
        };
        switch (shape.kind) {
            case FieldKind::boolean:
                if (!j.is_boolean()) return wrong("boolean");
                return FileValue{j.boolean()};
            case FieldKind::integer: {
                if (!j.is_integer()) return wrong("integer");
                auto v = read_int64(j);
                // An integer too large even for 64 bits gives no `v` and gets the same range
                // message. 2147483647 is accepted and 2147483648 refused.
                if (!v || *v < std::numeric_limits<int32_t>::min() ||
                    *v > std::numeric_limits<int32_t>::max()) {
                    error = "integer out of range (32 bits)";
                    return std::nullopt;
                }
                return FileValue{int32_t(*v)};
            }
            case FieldKind::real: {
                float f = 0;
                if (!read_float(j, f, error)) return std::nullopt;
                return FileValue{f};
            }
            case FieldKind::text:
                if (!j.is_string()) return wrong("text");
                return FileValue{std::string(j.string())};
            case FieldKind::vec2: {
                Vec2 v{};
                if (!read_numbers(j, 2, 2, &v.x, error)) return std::nullopt;
                return FileValue{v};
            }
            case FieldKind::vec3: {
                Vec3 v{};
                if (!read_numbers(j, 3, 3, &v.x, error)) return std::nullopt;
                return FileValue{v};
            }
            case FieldKind::color: {
                // The fourth number may be left out and then stays 1: [1, 0, 0] becomes (1, 0, 0,
                // 1). Values are not clamped, so numbers above 1 pass through.
                float c[4] = {1, 1, 1, 1};
                if (!read_numbers(j, 3, 4, c, error)) return std::nullopt;
                return FileValue{Color{c[0], c[1], c[2], c[3]}};
            }
            // Written as three angles and converted here, so the document holds the result of
            // `euler` and not the angles.
            case FieldKind::rotation: {
                Vec3 degrees{};
                if (!read_numbers(j, 3, 3, &degrees.x, error)) return std::nullopt;
                return FileValue{euler(degrees)};
            }
            case FieldKind::object:
            // Both kinds accept either form, an object id or a template name; the shape is not
            // consulted.
            case FieldKind::template_object: return read_object_ref(j, error);
            case FieldKind::component: return read_component_ref(j, error);
            case FieldKind::asset:
                // The name is kept as text. No asset is looked up while parsing.
                if (j.is_null()) return FileValue{};
                if (!j.is_string()) return wrong("an asset name");
                return FileValue{std::string(j.string())};
            case FieldKind::list: return read_list(j, shape, error);
            case FieldKind::record: return read_record(j, shape, error);
        }
        return wrong("a value");
    }

    std::optional<FileValue> read_object_ref(Json j, std::string& error) {
        if (j.is_null()) return FileValue{};
        std::string bad;
        // The size test makes the two forms exclusive: {"template": "Bat", "ref": 3} fails here,
        // and then fails below because "template" is not allowed beside "ref".
        if (j.is_object() && j.size() == 1 && j.contains("template")) {
            Json name = j.find("template");
            if (!name.is_string() || name.string().empty())
                return error = "\"template\" must be a template's name", std::nullopt;
            return FileValue{FileTemplate{std::string(name.string())}};
        }
        if (!j.is_object() || !j.contains("ref") || !only_keys(j, {"ref"}, bad))
            return error = "expected {\"ref\": id}, {\"template\": name} or null, found " + json_kind(j),
                   std::nullopt;
        auto id = read_int64(j.find("ref"));
        if (!id) return error = "\"ref\" must be an object's id", std::nullopt;
        // The id is stored as written and not looked up, since the object it names may come later
        // in the file. The empty second member means that no component type was given.
        return FileValue{FileRef{*id, {}}};
    }

    std::optional<FileValue> read_component_ref(Json j, std::string& error) {
        if (j.is_null()) return FileValue{};
        std::string bad;
        // "component" is optional: {"ref": 4} passes and leaves the type name empty.
        if (!j.is_object() || !j.contains("ref") || !only_keys(j, {"ref", "component"}, bad))
            return error = "expected {\"ref\": id, \"component\": type} or null, found " + json_kind(j),
                   std::nullopt;
        auto id = read_int64(j.find("ref"));
        if (!id) return error = "\"ref\" must be an object's id", std::nullopt;
        FileRef ref{*id, {}};
        if (Json it = j.find("component")) {
            if (!it.is_string()) return error = "\"component\" must be a type name", std::nullopt;
            ref.component = std::string(it.string());
            // Checked here so that a misspelt type is reported against this field. The reference
            // keeps the name as text, not a pointer to the type.
            if (!types_.find(ref.component))
                return error = "unknown component type " + in_quotes(ref.component), std::nullopt;
        }
        return FileValue{std::move(ref)};
    }

    std::optional<FileValue> read_list(Json j, const ValueShape& shape, std::string& error) {
        if (!j.is_array()) return error = "expected list, found " + json_kind(j), std::nullopt;
        if (!shape.element) return error = "this list field has no element kind", std::nullopt;
        FileList list;
        list.reserve(j.size());
        for (Json e : j) {
            auto v = read_value(e, *shape.element, error);
            // One bad element fails the whole list, as skipping it would shift the index of those
            // after it. Each level puts its position in front: for a list of vec3 holding [[0, 0,
            // 0], [0, 0, 1e39]] the message is "element 1: entry 2: number out of range".
            if (!v) return error = "element " + std::to_string(list.size()) + ": " + error, std::nullopt;
            list.push_back(std::move(*v));
        }
        return FileValue{std::move(list)};
    }

    std::optional<FileValue> read_record(Json j, const ValueShape& shape, std::string& error) {
        // Resolved through the registry this reader was handed, so records can also be read on a
        // worker thread, which has no current context.
        const RecordInfo* record = shape.record_info(types_);
        if (!record) return error = detail::undeclared_record_error(), std::nullopt;
        if (!j.is_object())
            return error = "expected record " + record->name() + " (an object), found " + json_kind(j),
                   std::nullopt;
        FileRecord out;
        out.entries.reserve(j.size());
        for (Json value : j) {
            const std::string name(value.key());
            const RecordFieldInfo* field = record->field(name);
            // Stricter than component fields: an unknown key or a bad value fails the whole
            // record, and with it the field or list that holds it.
            if (!field)
                return error = "record " + record->name() + " has no field " + in_quotes(name), std::nullopt;
            auto v = read_value(value, field->shape(), error);
            if (!v) return error = name + ": " + error, std::nullopt;
            // Entries follow the file's order and cover only the keys written; a record field the
            // file leaves out has no entry.
            out.entries.push_back({name, std::move(*v)});
        }
        return FileValue{std::move(out)};
    }

    const TypeRegistry& types_;
    std::string label_;
    const LoadLimits& limits_;
    Report& report_;
    std::size_t objects_ = 0;
    bool failed_ = false;
};

}  // namespace

std::string FileObject::display_name() const {
    // A name that is set wins even when empty. Only an unset one falls back to the template's
    // name, and then to "Object".
    if (name) return *name;
    if (!template_name.empty()) return template_name;
    return "Object";
}

std::optional<std::string> read_data_file(const std::filesystem::path& file,
                                          const LoadLimits& limits, Report& report) {
    const std::string label = file.string();
    std::error_code ec;
    // The overload with an error code does not throw. The tests below work on this one stored
    // status, without asking the file system again, and turn away folders and pipes before
    // anything is opened; opening a pipe could block.
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::is_regular_file(status)) {
        const char* what = !std::filesystem::exists(status)       ? "file not found"
                           : std::filesystem::is_directory(status) ? "this is a folder, not a file"
                                                                   : "this is not a plain file (a device or a pipe)";
        report.error(label, "", "", what);
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, ec);
    // `ec` is tested first because the size means nothing after an error. The limit is applied
    // before the buffer is allocated, and a file of exactly the limit is accepted.
    if (ec || size > limits.max_file_bytes) {
        report.error(label, "", "",
                     ec ? "cannot read the file's size"
                        : "the file is larger than " + std::to_string(limits.max_file_bytes) + " bytes");
        return std::nullopt;
    }
    // Binary mode keeps the bytes read equal to the file's size. Text mode on Windows would
    // shorten line ends, and the read below would then come up short.
    std::ifstream in(file, std::ios::binary);
    std::string text(std::size_t(size), '\0');
    // A failed open and a file that has shrunk since it was measured both end here. An empty file
    // is no error at this point and gives an empty string.
    if (!in.read(text.data(), std::streamsize(size))) {
        report.error(label, "", "", "cannot read the file");
        return std::nullopt;
    }
    return text;
}

std::shared_ptr<const SceneDocument> parse_document(const TypeRegistry& types, std::string_view text,
                                                    std::string label, const LoadLimits& limits,
                                                    Report& report, ExpectedDocument expected) {
    FlatJson tree;
    if (!tree.read(text, limits, label, report)) return nullptr;
    // `label` is moved only now, because `tree.read` above still needs it. The reader copies each
    // text it keeps, so the document does not depend on `text` or `tree` after the return.
    DocumentReader reader(types, std::move(label), limits, report);
    return reader.read(tree.root(), expected);
}

std::shared_ptr<const SceneDocument> parse_document(std::string_view text, std::string label,
                                                    const LoadLimits& limits, Report& report,
                                                    ExpectedDocument expected) {
    return parse_document(TypeRegistry::current(), text, std::move(label), limits, report, expected);
}

std::shared_ptr<const SceneDocument> read_document(const std::filesystem::path& file,
                                                   const LoadLimits& limits, Report& report,
                                                   ExpectedDocument expected) {
    auto text = read_data_file(file, limits, report);
    if (!text) return nullptr;
    // Uses the overload for the current context, so this function belongs on that context's
    // thread. The background loader makes the same two calls itself, passing its registry.
    return parse_document(*text, file.string(), limits, report, expected);
}

}  // namespace engine
