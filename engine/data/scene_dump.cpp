// Scene objects back to the scene file format: diagnostic dumps, and the other half of the
// round trip that shows the loader and the declarations agree.
#include "engine/data/scene_files.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <unordered_map>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

/// The float as its shortest decimal form, so 0.1f is written 0.1 and reads back the same.
Json number(float f) {
    if (f == 0.0f) return 0.0;  // no "-0.0" in files
    char buf[32];
    // to_chars writes no terminator, and strtod below needs one.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    *end = '\0';
    // Going through the decimal text gives the double nearest to 0.1. Widening 0.1f directly would
    // put 0.10000000149011612 in the file.
    return std::strtod(buf, nullptr);
}

Json numbers(std::initializer_list<float> values) {
    Json out = Json::array();
    for (float v : values) out.push_back(number(v));
    return out;
}

// Recognises a template by its position alone: an object without a parent in a scene that is not
// in play.
bool is_template_root(const SceneObject& o) { return !o.scene().in_play() && !o.parent(); }

bool is_scalar(const Json& j) { return !j.is_array() && !j.is_object(); }

/// Short lists of plain values and small references read best on one line:
/// "position": [1.0, 2.0, 3.0], "target": {"ref": 3, "component": "Target"}.
bool fits_on_one_line(const Json& j) {
    // Settles both extremes at once: an empty value fits, and one with more than eight entries
    // does not.
    if (j.empty() || j.size() > 8) return j.empty();
    for (const auto& e : j) if (!is_scalar(e)) return false;
    // By now all entries are plain, so only the count matters for an object. Four colour channels
    // in an array stay on one line, while an object with three keys is spread out.
    return !j.is_object() || j.size() <= 2;
}

// Appends the value at the current position; the caller has already written the indentation and
// any key. Only the lines after the first are indented here, and no newline follows the value.
void write(const Json& j, int indent, std::string& out) {
    if (is_scalar(j)) {
        out += j.dump();
        return;
    }
    const bool object = j.is_object();
    const char* open = object ? "{" : "[";
    const char* close = object ? "}" : "]";
    if (fits_on_one_line(j)) {
        out += open;
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            // Dumping the key as a JSON string adds the quotes and escapes what needs escaping.
            if (object) out += Json(it.key()).dump() + ": ";
            out += it.value().dump();
        }
        out += close;
        return;
    }
    const std::string inner(std::size_t(indent + 2), ' ');
    out += open;
    out += '\n';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        if (object) out += Json(it.key()).dump() + ": ";
        write(it.value(), indent + 2, out);
    }
    // The closing bracket goes back to the indentation of the line that opened the value.
    out += '\n' + std::string(std::size_t(indent), ' ') + close;
}

std::string text_of(const Json& j) {
    std::string out;
    write(j, 0, out);
    out += '\n';
    return out;
}

// Writes objects with references by number. All numbers are given out in the constructor, before
// anything is written, because a reference may point to an object that comes later in the output.
class Dumper {
public:
    explicit Dumper(const std::vector<const SceneObject*>& roots) {
        int64_t next = 1;
        // Reversed so that numbers follow the order of writing: a root with two children, followed
        // by a second root, gets 1, 2, 3 and 4.
        std::vector<const SceneObject*> stack(roots.rbegin(), roots.rend());
        while (!stack.empty()) {
            const SceneObject* o = stack.back();
            stack.pop_back();
            ids_[o] = next++;
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                if (!(*it)->is_destroyed()) stack.push_back(*it);
        }
    }

    // Leaves out whatever equals the default, such as layer 0 or an active object. The object must
    // have been reached by the constructor, since at() throws for an unknown one; both therefore
    // skip destroyed children in the same way.
    Json object(const SceneObject& o) const {
        Json j = Json::object();
        j["id"] = ids_.at(&o);
        j["name"] = o.name();
        if (o.tag() != "Untagged") j["tag"] = o.tag();
        if (o.layer() != 0) j["layer"] = o.layer();
        if (!o.active_self()) j["active"] = false;
        if (Json p = pose(o.transform()); !p.empty()) j["pose"] = std::move(p);
        Json components = Json::array();
        for (const auto& c : o.components())
            if (!c->is_destroyed())
                if (Json cj = component(*c); !cj.is_null()) components.push_back(std::move(cj));
        if (!components.empty()) j["components"] = std::move(components);
        Json children = Json::array();
        for (const SceneObject* child : o.children())
            if (!child->is_destroyed()) children.push_back(object(*child));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

private:
    // Holds only the parts that differ from a new transform, so an object that was merely moved
    // gets a "position" and nothing else. An empty result makes object() omit the pose.
    static Json pose(const Transform& t) {
        Json p = Json::object();
        const Vec3 position = t.local_position();
        const Vec3 degrees = t.local_euler_angles();
        const Vec3 scale = t.local_scale();
        if (position != Vec3(0)) p["position"] = numbers({position.x, position.y, position.z});
        if (degrees != Vec3(0)) p["rotation"] = numbers({degrees.x, degrees.y, degrees.z});
        if (scale != Vec3(1)) p["scale"] = numbers({scale.x, scale.y, scale.z});
        return p;
    }

    Json component(const Component& c) const {
        const TypeInfo* type = TypeRegistry::current().type_of(c);
        if (!type) return nullptr;
        Json j = Json::object();
        j["type"] = std::string(type->name());
        if (!c.enabled()) j["enabled"] = false;
        Json fields = Json::object();
        // A name declared twice (inherited, then the type's own) is written once, as read.
        for (const auto& f : type->fields())
            fields[f->name()] = value(f->get(c), f->shape());
        if (!fields.empty()) j["fields"] = std::move(fields);
        return j;
    }

    // Does the reverse of DocumentBuilder::resolve: handles become references again, and lists and
    // records are followed together with their shapes.
    Json value(const Value& v, const ValueShape& shape) const {
        return std::visit(
            [&](const auto& x) -> Json {
                using V = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<V, std::monostate>) return nullptr;
                else if constexpr (std::is_same_v<V, float>) return number(x);
                else if constexpr (std::is_same_v<V, Vec2>) return numbers({x.x, x.y});
                else if constexpr (std::is_same_v<V, Vec3>) return numbers({x.x, x.y, x.z});
                else if constexpr (std::is_same_v<V, Color>) return numbers({x.r, x.g, x.b, x.a});
                else if constexpr (std::is_same_v<V, Quat>) {
                    // Rotations are written as three angles, in the same form as the pose, and not
                    // as four quaternion components.
                    const Vec3 d = euler_angles(x);
                    return numbers({d.x, d.y, d.z});
                } else if constexpr (std::is_same_v<V, Handle<SceneObject>>) return object_ref(x.get());
                else if constexpr (std::is_same_v<V, Handle<Component>>) return component_ref(x.get());
                else if constexpr (std::is_same_v<V, ValueList>) {
                    Json out = Json::array();
                    // Uses the same fallback as the loader: without an element shape, the list's
                    // own shape serves for its elements.
                    const ValueShape& element = shape.element ? *shape.element : shape;
                    for (const Value& e : x) out.push_back(value(e, element));
                    return out;
                } else if constexpr (std::is_same_v<V, ValueRecord>) {
                    Json out = Json::object();
                    const RecordInfo* info = shape.record_info();
                    for (const auto& e : x.entries) {
                        const RecordFieldInfo* f = info ? info->field(e.name) : nullptr;
                        out[e.name] = f ? value(e.value, f->shape()) : Json(nullptr);
                    }
                    return out;
                } else return x;
            },
            v.data);
    }

    Json object_ref(const SceneObject* target) const {
        if (!target) return nullptr;
        // Tried before the template form, so that within a dumped template a reference to its own
        // root is written as an id. The library reads a braced list of pairs that start with a
        // string as an object, here {"ref": 3}.
        if (auto it = ids_.find(target); it != ids_.end()) return Json{{"ref", it->second}};
        if (is_template_root(*target)) return Json{{"template", target->name()}};
        // A target that is neither in this dump nor a template root has no written form, so the
        // reference becomes null.
        return nullptr;
    }

    Json component_ref(const Component* target) const {
        if (!target) return nullptr;
        auto it = ids_.find(&target->object());
        const TypeInfo* type = TypeRegistry::current().type_of(*target);
        // There is no template form for components: one on an object outside the dump is written
        // as null.
        if (it == ids_.end() || !type) return nullptr;
        return Json{{"ref", it->second}, {"component", std::string(type->name())}};
    }

    // Keyed by address and not changed after construction, so the objects must stay alive and in
    // place while the dump is made.
    std::unordered_map<const SceneObject*, int64_t> ids_;
};

}  // namespace

std::string dump_objects(const std::vector<const SceneObject*>& roots) {
    Dumper dumper(roots);
    Json objects = Json::array();
    for (const SceneObject* r : roots) objects.push_back(dumper.object(*r));
    return text_of(Json{{"objects", std::move(objects)}});
}

std::string dump_scene(const Scene& scene) {
    std::vector<const SceneObject*> roots;
    // Destroyed roots are dropped here because Dumper filters only children and would number and
    // write any root it is given.
    for (const SceneObject* r : scene.roots())
        if (!r->is_destroyed()) roots.push_back(r);
    return dump_objects(roots);
}

// Writes the root object by itself, without the "objects" list that dump_objects puts around its
// roots.
std::string dump_template(const SceneObject& root) {
    Dumper dumper({&root});
    return text_of(dumper.object(root));
}

}  // namespace engine
