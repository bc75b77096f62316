/*
 * Turns a parsed document into live scene objects, sets their fields and checks the result.
 * build_document first refuses a document that would expand to too many objects, then runs
 * build_entry on every root, which makes the objects, notes their ids and queues each component
 * with its file entry. Only then may set_fields run, because a value can refer to an id that
 * appears later in the document. The id map, the template cache and the pending list in
 * DocumentBuilder carry what the first pass learned into the second. Faults go to the shared
 * Report, and building carries on with whatever can still be made.
 */
#include "engine/data/scene_builder.hpp"

#include "engine/core/text.hpp"

#include <algorithm>
#include <charconv>

namespace engine {
namespace {

std::string number_text(double v, bool real) {
    if (!real) return std::to_string(int64_t(v));
    char buffer[32];
    // The shortest form of a float or a double fits well within 32 characters, so the error code
    // is not looked at. The same holds in bound_text.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, float(v)).ptr;
    return std::string(buffer, end);
}

// Prints at double precision, unlike number_text, so a bound of 16777217 is not rounded to the
// float 16777216.
std::string bound_text(double v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

/// What is wrong with a number outside `limits`, or nothing.
std::string number_fault(double v, bool real, const FieldLimits& limits) {
    // Written as a negated comparison so that NaN counts as outside: every comparison with NaN is
    // false, and a plain `v < min` would let it pass.
    const bool low = limits.min && !(v >= *limits.min);
    const bool high = limits.max && !(v <= *limits.max);
    if (!low && !high) return {};
    std::string rule;
    if (limits.min && limits.max)
        rule = "must be from " + bound_text(*limits.min) + " to " + bound_text(*limits.max);
    else if (limits.min) rule = "must be at least " + bound_text(*limits.min);
    else rule = "must be at most " + bound_text(*limits.max);
    // The rule names both bounds whichever one was broken. With limits 0 and 1, the value 1.5
    // gives "must be from 0 to 1, found 1.5".
    return rule + ", found " + number_text(v, real);
}

/// Reports each number of `value` (or of its lists) outside `limits`.
void report_numbers(const Value& value, const FieldLimits& limits, const std::string& prefix,
                    std::vector<std::string>& faults) {
    // Stays empty for a list, whose elements push their own faults in the recursive calls, and for
    // any value that is neither a number nor a list. A bad number in a nested list is reported as
    // "element 2: element 0: must be ...".
    std::string fault;
    if (auto* f = std::get_if<float>(&value.data)) fault = number_fault(*f, true, limits);
    else if (auto* i = std::get_if<int32_t>(&value.data)) fault = number_fault(*i, false, limits);
    else if (auto* list = std::get_if<ValueList>(&value.data))
        for (std::size_t n = 0; n < list->size(); ++n)
            report_numbers((*list)[n], limits, prefix + "element " + std::to_string(n) + ": ", faults);
    if (!fault.empty()) faults.push_back(prefix + fault);
}

/// The faults of a component's fields against their declared limits.
void report_limits(const TypeInfo& type, const Component& component, CheckReport& report) {
    // One vector serves all fields of the component. It is cleared for each field because its
    // strings are moved out into the report.
    std::vector<std::string> faults;
    for (const FieldInfo* field : type.limited_fields()) {
        const FieldLimits& limits = field->limits();
        const Value value = field->get(component);
        faults.clear();
        // Only lists and strings can break this rule; values of other kinds pass.
        if (limits.not_empty) {
            const auto* list = std::get_if<ValueList>(&value.data);
            const auto* text = std::get_if<std::string>(&value.data);
            if ((list && list->empty()) || (text && text->empty())) faults.push_back("must not be empty");
        }
        // An empty list has no elements to report, so a field with both rules does not get a
        // second message for being empty.
        if (limits.min || limits.max) report_numbers(value, limits, "", faults);
        for (auto& fault : faults) report.error(field->name(), std::move(fault));
    }
}

}  // namespace

// Climbs from the object to its root, then joins the names in reverse: a Handle under Door under
// the root Level gives "Level/Door/Handle".
std::string object_path(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->parent()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name();
    }
    return path;
}

// Only roots of the template scene are candidates, so a child inside a template is not found by
// its name. Returns null when no live root matches.
SceneObject* find_template(World& world, std::string_view name) {
    const auto& roots = world.templates().roots();
    // The newest of a name wins: a reloaded template is added after the one it replaces.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (!(*it)->is_destroyed() && (*it)->name() == name) return *it;
    return nullptr;
}

// Counts the root too, so the result is at least 1. The explicit stack keeps a deep tree from
// using up the call stack.
std::size_t tree_size(const SceneObject& root) {
    std::size_t count = 0;
    std::vector<const SceneObject*> stack{&root};
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        ++count;
        for (const SceneObject* child : o->children()) stack.push_back(child);
    }
    return count;
}

std::size_t ExpansionCount::of(const FileObject& entry, std::string& largest) const {
    std::size_t total = 0;
    std::unordered_map<std::string, std::size_t> by_template;
    count(entry, total, by_template);
    largest.clear();
    std::size_t most = 0;
    for (const auto& [name, objects] : by_template) {
        // The map has no fixed order, so equal sums are settled by the alphabetically first name.
        // Without this the same file could name a different template from one run to the next.
        if (objects > most || (objects == most && name < largest)) {
            most = objects;
            largest = name;
        }
    }
    return total;
}

void ExpansionCount::count(const FileObject& entry, std::size_t& total,
                           std::unordered_map<std::string, std::size_t>& by_template) const {
    // An entry is one object unless it copies a known template, when the whole template tree
    // counts. An unknown template still counts as one, because make_object then creates a plain
    // object in its place.
    std::size_t own = 1;
    if (!entry.template_name.empty()) {
        if (auto size = template_size_(entry.template_name)) {
            own = std::max<std::size_t>(*size, 1);
            // Sums over all copies of the name, so ten copies of a 30-object template outweigh one
            // copy of a 200-object template, as long as the cap is above 300.
            std::size_t& sum = by_template[entry.template_name];
            sum = add(sum, own);
        }
    }
    // The total is shared through the recursion and clamped at each step. With a cap of 101 and
    // three nested copies of a 40-object template it goes 40, 80, 101.
    total = add(total, own);
    for (const FileObject& child : entry.children) {
        // At the cap no further entries are read, so the sums by template cover only the entries
        // counted so far.
        if (total >= cap_) return;
        count(child, total, by_template);
    }
}

DocumentBuilder::DocumentBuilder(const SceneDocument& document, Scene& scene, Report& report)
    : document_(document), scene_(scene), report_(report) {}

SceneObject& DocumentBuilder::build_entry(const FileObject& entry, SceneObject* parent,
                                          SceneObject* into) {
    // The object comes first because its id, its components and its children all need it. `into`
    // is not passed on to the children, so only the outermost entry can fill an existing object.
    SceneObject& object = make_object(entry, parent, into);
    remember_id(entry, object);
    add_components(entry, object);
    for (const FileObject& child : entry.children) build_entry(child, &object);
    // Last, so an inactive object's components are never created, even for a moment.
    if (entry.active) object.set_active(*entry.active);
    return object;
}

// Picks one of four ways to get the object: copy the template into a new tree, copy it onto
// `into`, create an empty object, or keep `into` as it is. An unknown template is reported and
// then treated as no template, so the entry's id, components and children still have an object to
// belong to.
SceneObject& DocumentBuilder::make_object(const FileObject& entry, SceneObject* parent,
                                          SceneObject* into) {
    SceneObject* original = nullptr;
    if (!entry.template_name.empty()) {
        original = lookup_template(entry.template_name);
        if (!original) {
            // The object does not exist yet, so its path is put together from the parent's path
            // and the name it is going to get.
            const std::string parent_path = parent ? object_path(*parent) + "/" : "";
            report_.error(document_.label, parent_path + entry.display_name(), "",
                          "unknown template " + in_quotes(entry.template_name));
        }
    }
    SceneObject* object = into;
    if (original && !object) object = &copy_tree(*original, scene_, parent);
    else if (original) copy_onto(*original, *object);
    else if (!object) object = &scene_.create_object(entry.display_name(), parent);
    // Must follow the copy, since what the entry writes takes precedence over what came from the
    // template.
    apply_settings(entry, *object);
    return *object;
}

// Applies only what the entry writes. A template copy whose entry gives just a position moves
// there and keeps its own rotation and scale. The active flag is left to build_entry, which sets
// it after the components and children are in place.
void DocumentBuilder::apply_settings(const FileObject& entry, SceneObject& object) const {
    if (entry.name) object.set_name(*entry.name);
    if (entry.tag) object.set_tag(*entry.tag);
    if (entry.layer) object.set_layer(*entry.layer);
    Transform& t = object.transform();
    if (entry.position) t.set_local_position(*entry.position);
    if (entry.rotation) t.set_local_euler_angles(*entry.rotation);
    if (entry.scale) t.set_local_scale(*entry.scale);
}

void DocumentBuilder::remember_id(const FileObject& entry, SceneObject& object) {
    if (!entry.id) return;
    // emplace leaves an existing id alone, so the first object keeps it and references resolve to
    // that one. The later object is still built, but cannot be reached by id.
    auto [it, added] = ids_.emplace(*entry.id, &object);
    if (!added)
        report_.error(document_.label, object_path(object), "",
                      "duplicate id " + std::to_string(*entry.id) + " (first used by " +
                          in_quotes(object_path(*it->second)) + ")");
}

// Finds or creates the component for each entry and queues it for set_fields; no field is set
// here.
void DocumentBuilder::add_components(const FileObject& entry, SceneObject& object) {
    for (const FileComponent& fc : entry.components) {
        // On a copy of a template, an entry of a type the copy has sets that component's fields.
        Component* target = nullptr;
        // Without a template name this search is skipped and each entry makes a new component, so
        // an object can be given two of one type. With one, the first live component of the type
        // is taken.
        if (!entry.template_name.empty())
            for (const auto& c : object.components())
                if (!target && c->type() && c->type()->name() == fc.type->name() && !c->is_destroyed())
                    target = c.get();
        if (!target) {
            // A type that cannot be created is reported and its entry dropped, so nothing is
            // queued for its fields.
            std::unique_ptr<Component> made = fc.type->create();
            if (!made) {
                report_.error(document_.label, object_path(object), std::string(fc.type->name()),
                              "this type cannot be placed in a scene (it is abstract)");
                continue;
            }
            // Set before the component is attached, so the object receives it already in its
            // written state.
            if (fc.enabled) made->set_enabled(*fc.enabled);
            // Ownership passes to the object; the pointer kept for the second pass does not own
            // the component.
            target = &object.add_component(std::move(made), fc.type->info());
        } else if (fc.enabled) {
            target->set_enabled(*fc.enabled);
        }
        // Holds the address of an entry inside the document, which therefore has to outlive the
        // builder and stay unmodified until set_fields has run.
        pending_.push_back({target, &fc});
    }
}

// Misses are cached too, as null, so a name that does not exist is searched for once however many
// entries use it. Each use still reports its own error in the caller.
SceneObject* DocumentBuilder::lookup_template(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second;
    SceneObject* found = find_template(scene_.world(), name);
    templates_.emplace(name, found);
    return found;
}

void DocumentBuilder::set_fields() {
    std::vector<std::string> errors;
    for (const Pending& p : pending_) {
        for (const FileField& f : p.entry->fields) {
            errors.clear();
            // A new collector for each field, in place before resolve and set run, ties the misses
            // to the field being set.
            AssetResolvers::MissCollector misses;
            const Value value = resolve(f.value, f.info->shape(), nullptr, errors);
            std::string error;
            // Called even when resolve reported a fault; the part that failed is then an empty
            // Value. Both kinds of error are reported below under the same field.
            if (!f.info->set(*p.component, value, error)) errors.push_back(error);
            auto unresolved = misses.take();
            // Paths and field names are spelled out only past this point, so a field without
            // faults costs no string building.
            if (errors.empty() && unresolved.empty()) continue;
            const std::string path = object_path(p.component->object());
            const std::string field = std::string(p.entry->type->name()) + "." + f.info->name();
            // A bad reference or a refused value is an error, while an asset that was not found is
            // only a warning.
            for (const auto& e : errors) report_.error(document_.label, path, field, e);
            for (const auto& m : unresolved)
                report_.warning(document_.label, path, field,
                                "unresolved " + std::string(asset_kind_name(m.kind)) + " " +
                                    in_quotes(m.name));
        }
    }
}

std::string ValuePlace::text() const {
    // Goes to the outermost place first, so the words read from the field inwards. The outer
    // places live on the stack of the resolve calls still running, so text() has to be called
    // before those return.
    std::string out = outer ? outer->text() : std::string();
    if (record_field.empty()) out += "element " + std::to_string(element);
    else out += record_field;
    return out + ": ";
}

namespace {
std::string text_of(const ValuePlace* place) { return place ? place->text() : std::string(); }
}  // namespace

// Rebuilds the file value as a runtime value of the same structure, with ids and template names
// replaced by handles. A part that cannot be resolved adds an error and becomes an empty Value, so
// the rest of the field is still worked through.
Value DocumentBuilder::resolve(const FileValue& value, const ValueShape& shape, const ValuePlace* place,
                               std::vector<std::string>& errors) {
    return std::visit(
        [&](const auto& v) -> Value {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, FileRef>) {
                return resolve_ref(v, shape, place, errors);
            } else if constexpr (std::is_same_v<V, FileTemplate>) {
                if (SceneObject* t = lookup_template(v.name)) return Value{Handle<SceneObject>(t)};
                errors.push_back(text_of(place) + "unknown template " + in_quotes(v.name));
                return Value{};
            } else if constexpr (std::is_same_v<V, FileList>) {
                ValueList list;
                list.reserve(v.size());
                // A shape without an element shape is applied to the elements themselves.
                const ValueShape& element = shape.element ? *shape.element : shape;
                // Elements keep their positions when one fails. If only id 3 exists, a list of
                // references to 3 and 9 gives a handle and an empty Value, with the error "element
                // 1: dangling reference: no object has id 9".
                for (std::size_t i = 0; i < v.size(); ++i) {
                    const ValuePlace inner{.outer = place, .element = i};
                    list.push_back(resolve(v[i], element, &inner, errors));
                }
                return Value{std::move(list)};
            } else if constexpr (std::is_same_v<V, FileRecord>) {
                ValueRecord record;
                const RecordInfo* info = shape.record_info();
                record.entries.reserve(v.entries.size());
                for (const auto& e : v.entries) {
                    // An entry that the record type does not declare keeps its name but gets an
                    // empty Value, since there is no shape to resolve it by.
                    const RecordFieldInfo* f = info ? info->field(e.name) : nullptr;
                    const ValuePlace inner{.outer = place, .record_field = e.name};
                    record.entries.push_back({e.name, f ? resolve(e.value, f->shape(), &inner, errors) : Value{}});
                }
                return Value{std::move(record)};
            } else {
                // The remaining kinds need no lookup and are carried over as they are.
                return Value{v};
            }
        },
        value.data);
}

SceneObject* DocumentBuilder::object_with_id(int64_t id, const ValuePlace* place,
                                             std::vector<std::string>& errors) {
    // Holds only ids from this document, and is complete only once every root has been through
    // build_entry.
    auto it = ids_.find(id);
    if (it != ids_.end()) return it->second;
    errors.push_back(text_of(place) + "dangling reference: no object has id " + std::to_string(id));
    return nullptr;
}

Value DocumentBuilder::resolve_ref(const FileRef& ref, const ValueShape& shape,
                                   const ValuePlace* place, std::vector<std::string>& errors) {
    SceneObject* target = object_with_id(ref.id, place, errors);
    if (!target) return Value{};
    // A field that does not refer to a component takes the object itself, whatever component name
    // the reference carries.
    if (shape.kind != FieldKind::component) return Value{Handle<SceneObject>(target)};
    const TypeInfo* named = ref.component.empty() ? nullptr : TypeRegistry::current().find(ref.component);
    // Tells two failures apart: the object has the named component but the field does not accept
    // it, or the object has no such component.
    bool named_found = false;
    for (const auto& c : target->components()) {
        if (c->is_destroyed() || (named && !named->is_instance(*c))) continue;
        named_found = true;
        // The first live component that fits wins, in the object's component order. When the
        // reference names no component, the field's type alone decides.
        if (shape.accepts_component(*c)) return Value{Handle<Component>(c.get())};
    }
    const std::string where = "object " + std::to_string(ref.id) + " (" + in_quotes(object_path(*target)) + ")";
    const std::string prefix = text_of(place);
    if (named && named_found)
        errors.push_back(prefix + "component " + in_quotes(ref.component) + " of " + where +
                         " is not of the type this field refers to");
    else if (named) errors.push_back(prefix + where + " has no component " + in_quotes(ref.component));
    else errors.push_back(prefix + where + " has no component of the type this field refers to");
    return Value{};
}

// Visits every object under the given roots, including those that came from template copies, and
// not just the components the file wrote. Needs set_fields to have run, or the checks would see
// values from before the file's were applied.
void DocumentBuilder::run_checks(const std::vector<SceneObject*>& roots) const {
    // Taken once, so that every component is checked against the same set.
    const ComponentChecks::Set checks = ComponentChecks::current().snapshot();
    const TypeRegistry& types = TypeRegistry::current();
    // Filled in reverse because the stack pops from the back. Together with the reversed push of
    // the children, this reports parents before children and siblings in order.
    std::vector<const SceneObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        std::optional<std::string> path;  // spelled out once, for the object's first checked component
        for (const auto& c : o->components()) {
            const TypeInfo* type = types.type_of(*c);
            const bool limited = type && !type->limited_fields().empty();
            const bool own_checks = type && !type->checks().empty();
            // Skips the component before its path is built, which matters in large scenes where
            // few components have checks.
            if (checks.empty() && !limited && !own_checks) continue;
            if (!path) path = object_path(*o);
            // A component without a known type gets here only when registered checks exist, and is
            // then shown as "?".
            CheckReport report(report_, document_.label, *path,
                               type ? std::string(type->name()) : std::string("?"));
            if (limited) report_limits(*type, *c, report);
            if (own_checks)
                for (const ComponentCheck& check : type->checks()) check(*c, report);
            ComponentChecks::run(checks, *c, report);
        }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
}

namespace {

/// False (with an error naming the largest entry and its template) when the document's
/// template copies would make more than `max_objects` objects.
bool within_object_limit(const SceneDocument& document, World& world, std::size_t max_objects,
                         Report& report) {
    // Keyed by the template found, so each template tree is walked once however many entries copy
    // it.
    std::unordered_map<const SceneObject*, std::size_t> sizes;
    // The cap is one past the limit so that a clamped count can still be told from a full one:
    // with a limit of 100, exactly 100 objects pass and anything above stops at 101.
    ExpansionCount counter(max_objects + 1, [&](const std::string& name) -> std::optional<std::size_t> {
        SceneObject* t = find_template(world, name);
        if (!t) return std::nullopt;
        auto [it, added] = sizes.try_emplace(t, 0);
        if (added) it->second = tree_size(*t);
        return it->second;
    });
    std::size_t total = 0, most = 0;
    const FileObject* largest_entry = nullptr;
    std::string largest_template;
    for (const FileObject& entry : document.roots) {
        std::string largest;
        const std::size_t objects = counter.of(entry, largest);
        total = std::min(counter.cap(), total + objects);
        // The strict comparison keeps the first of equally large entries.
        if (objects > most) {
            most = objects;
            largest_entry = &entry;
            largest_template = largest;
        }
        // Later roots cannot change the outcome, so the entry named in the message is the largest
        // among those counted up to here.
        if (total >= counter.cap()) break;
    }
    if (total <= max_objects) return true;
    std::string where = largest_entry ? largest_entry->display_name() : "";
    std::string message = "the file's objects and template copies come to more than " +
                          std::to_string(max_objects) + " objects";
    if (!largest_template.empty())
        message += " (the most in copies of template " + in_quotes(largest_template) + ")";
    report.error(document.label, where, "", message);
    return false;
}

}  // namespace

std::vector<SceneObject*> build_document(const SceneDocument& document, Scene& scene,
                                         Report& report, const BuildOptions& options) {
    // Comes before anything is created, so a refused document adds no objects to the scene and
    // returns an empty list.
    if (!within_object_limit(document, scene.world(), options.max_objects, report)) return {};
    // Held until the function returns, so the batch spans the field pass and the checks as well as
    // the creation.
    auto batch = scene.world().batch_creation();
    DocumentBuilder builder(document, scene, report);
    std::vector<SceneObject*> roots;
    roots.reserve(document.roots.size());
    for (const FileObject& entry : document.roots) roots.push_back(&builder.build_entry(entry, nullptr));
    builder.set_fields();
    if (options.run_checks) builder.run_checks(roots);
    return roots;
}

// When parsing yields no document nothing is built, and the returned report is the only sign of
// it. The list of roots is dropped here because the scene holds the objects.
Report load_scene_text(World& world, std::string_view text, std::string label) {
    Report report;
    auto document = parse_document(text, std::move(label), LoadLimits{}, report, ExpectedDocument::scene);
    if (document) build_document(*document, world.scene(), report);
    return report;
}

}  // namespace engine
