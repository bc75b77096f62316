/*
 * Reads, writes, copies and remaps the declared fields of components and records through
 * type-erased shapes, and keeps the registry of their declarations. A set goes from
 * `FieldInfo::set_in` to `set_value`, which picks a setter by kind; lists and records recurse into
 * their elements, build the result in a scratch and move it into place at the end, so a failure
 * leaves the field as it was. Declarations are registered first and filled with fields and
 * operations afterwards. Replaced ones are retired instead of freed, which keeps pointers to them
 * valid.
 */
#include "engine/data/declaration.hpp"

#include "engine/core/engine_context.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace engine {

// The first entry of that name wins. The pointer leads into `entries`, so it is good only until
// that vector changes.
const Value* ValueRecord::find(std::string_view name) const {
    for (const auto& e : entries)
        if (e.name == name) return &e.value;
    return nullptr;
}

const RecordInfo* ValueShape::record_info(const TypeRegistry& types) const {
    // The shape holds a key, not a pointer, so a record declared again later is picked up by the
    // next lookup. Null means either that the shape is no record or that its type is not
    // registered.
    return kind == FieldKind::record ? types.record_of(record_key) : nullptr;
}

const RecordInfo* ValueShape::record_info() const { return record_info(TypeRegistry::current()); }

const RecordFieldInfo* RecordInfo::field(std::string_view name) const {
    // Searched from the last added, so a field declared again under the same name hides the
    // earlier one.
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it)
        if ((*it)->name() == name) return it->get();
    return nullptr;
}

namespace detail {

std::string kind_name(FieldKind kind) {
    switch (kind) {
        case FieldKind::boolean: return "boolean";
        case FieldKind::integer: return "integer";
        case FieldKind::real: return "real";
        case FieldKind::text: return "text";
        case FieldKind::vec2: return "vec2";
        case FieldKind::vec3: return "vec3";
        case FieldKind::color: return "color";
        case FieldKind::rotation: return "rotation";
        case FieldKind::object: return "object reference";
        case FieldKind::component: return "component reference";
        case FieldKind::template_object: return "template";
        case FieldKind::asset: return "asset";
        case FieldKind::list: return "list";
        case FieldKind::record: return "record";
    }
    // Reached only for a number outside the enumerators. With no `default` in the switch,
    // compilers can warn when a new kind has no name here.
    return "value";
}

std::string value_kind_name(const Value& v) {
    // Indexed by the variant's active alternative, so the names must stand in the order of
    // `Value::data`; the assertion below compares the counts, not the order. Templates and assets
    // have no name of their own because values carry them as an object handle and as text.
    static constexpr const char* names[] = {
        "nothing", "boolean", "integer", "real", "text", "vec2", "vec3", "color", "rotation",
        "object reference", "component reference", "list", "record"};
    static_assert(std::size(names) == std::variant_size_v<decltype(Value::data)>);
    return names[v.data.index()];
}

std::string undeclared_record_error() {
    return "this record type has no declaration (register_record was not called)";
}

namespace {

/// A value of one shape made for a set that must leave the field untouched when it fails.
class Scratch {
public:
    explicit Scratch(const ValueOps& ops) : ops_(ops), value_(ops.make()) {}
    ~Scratch() { ops_.destroy(value_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    void* get() const { return value_; }

private:
    // Held by reference, so the shape's operations must outlive the scratch.
    const ValueOps& ops_;
    void* value_;
};

Value list_value(const ValueShape& shape, const void* address) {
    void* list = const_cast<void*>(address);  // read only: `at` has no const form
    const std::size_t size = shape.ops->size(address);
    ValueList out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) out.push_back(value_of(*shape.element, shape.ops->at(list, i)));
    return Value{std::move(out)};
}

Value record_value(const RecordInfo* info, const void* record) {
    ValueRecord out;
    // Reading has no way to report an error, so an undeclared record comes out with no entries,
    // while setting one fails with `undeclared_record_error`.
    if (!info) return Value{std::move(out)};
    out.entries.reserve(info->fields().size());
    for (const auto& f : info->fields()) {
        // A later field of the same name replaces the earlier, as lookups do.
        auto same = std::find_if(out.entries.begin(), out.entries.end(),
                                 [&](const RecordEntry& e) { return e.name == f->name(); });
        if (same != out.entries.end()) same->value = f->get(record);
        else out.entries.push_back({f->name(), f->get(record)});
    }
    return Value{std::move(out)};
}

// Writes the entries straight into `record`, in order, and stops at the first that fails, leaving
// the earlier ones written. Callers therefore pass memory that belongs to a scratch. It sets its
// own error for a value that is no record, so the message can name the record type.
bool set_record_entries(const RecordInfo& info, const Value& in, void* record, std::string& error) {
    const auto* rec = std::get_if<ValueRecord>(&in.data);
    if (!rec) {
        error = "expected record " + info.name() + ", found " + value_kind_name(in);
        return false;
    }
    for (const auto& entry : rec->entries) {
        const RecordFieldInfo* f = info.field(entry.name);
        if (!f) {
            error = "record " + info.name() + " has no field \"" + entry.name + "\"";
            return false;
        }
        std::string inner;
        if (!f->set(record, entry.value, inner)) {
            error = entry.name + ": " + inner;
            return false;
        }
    }
    return true;
}

/// Sets a list element. A record element is filled where it stands: the list is a scratch
/// already, and a copy of each record besides would double the work of a list of records.
bool set_element(const ValueShape& element, void* address, const Value& in, std::string& error) {
    if (element.kind != FieldKind::record) return set_value(element, address, in, error);
    error.clear();
    const RecordInfo* info = element.record_info();
    if (!info) return error = undeclared_record_error(), false;
    return set_record_entries(*info, in, address, error);
}

// A value that is no list returns false with `error` untouched, and `set_value` then words the
// message. A failing element puts its index in front of the inner error: text at index 2 of a list
// of reals gives "element 2: expected real, found text", and a list around that one adds its own
// index before it.
bool set_list(const ValueShape& shape, void* address, const Value& in, std::string& error) {
    auto* list = std::get_if<ValueList>(&in.data);
    if (!list) return false;
    Scratch result(*shape.ops);
    // The scratch is a new list, so what a record element leaves out keeps the value `resize` gave
    // it, not what the old list held at that index.
    shape.ops->resize(result.get(), list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (!set_element(*shape.element, shape.ops->at(result.get(), i), (*list)[i], error)) {
            error = "element " + std::to_string(i) + ": " + error;
            return false;
        }
    }
    // The field changes here for the first time, after every element has been accepted.
    shape.ops->move(address, result.get());
    return true;
}

bool set_record(const ValueShape& shape, void* address, const Value& in, std::string& error) {
    const RecordInfo* info = shape.record_info();
    if (!info) return error = undeclared_record_error(), false;
    // Entries the value leaves out keep what the record held.
    Scratch result(*shape.ops);
    shape.ops->copy(result.get(), address);
    if (!set_record_entries(*info, in, result.get(), error)) return false;
    shape.ops->move(address, result.get());
    return true;
}

// Keeps the name and the pointer in step. Nothing clears both. Text stores the name even when the
// resolver returns null, and the set still succeeds; the failed name reaches the loader through
// the open `MissCollector`, not through `error`. An empty name skips the resolver, so it records
// no miss.
bool set_asset(const ValueShape& shape, void* address, const Value& in) {
    if (std::holds_alternative<std::monostate>(in.data)) {
        shape.ops->asset_name(address)->clear();
        shape.ops->set_asset(address, nullptr);
        return true;
    }
    auto* s = std::get_if<std::string>(&in.data);
    if (!s) return false;
    *shape.ops->asset_name(address) = *s;
    shape.ops->set_asset(address, s->empty() ? nullptr
                                             : AssetResolvers::current().resolve_erased(
                                                   shape.asset_kind, std::type_index(*shape.ops->asset_type), *s));
    return true;
}

// Takes only the variant alternative that is exactly `T`, with no conversion. `address` must point
// to a real `T`, since the cast cannot check it.
template <class T>
bool set_plain(void* address, const Value& in) {
    auto* v = std::get_if<T>(&in.data);
    if (!v) return false;
    *static_cast<T*>(address) = *v;
    return true;
}

template <class T>
bool set_handle_or_nothing(T& out, const Value& in) {
    // Nothing is a valid value for a reference and empties it.
    if (std::holds_alternative<std::monostate>(in.data)) return out = {}, true;
    auto* h = std::get_if<Handle<SceneObject>>(&in.data);
    if (!h) return false;
    if constexpr (std::is_same_v<T, TemplateRef>) out.object = *h;
    else out = *h;
    return true;
}

/// Sets a value of `shape`; false without `error` when `in` has the wrong kind.
bool set_kind(const ValueShape& shape, void* address, const Value& in, std::string& error) {
    const ValueOps& ops = *shape.ops;
    switch (shape.kind) {
        case FieldKind::boolean: return set_plain<bool>(address, in);
        case FieldKind::integer:
            // A real is refused here, even a whole one such as 2.0, while the `real` case below
            // takes an integer and widens it.
            if (auto* i = std::get_if<int32_t>(&in.data)) return ops.set_integer(address, *i), true;
            return false;
        case FieldKind::real:
            if (auto* f = std::get_if<float>(&in.data)) return ops.set_real(address, double(*f)), true;
            if (auto* i = std::get_if<int32_t>(&in.data)) return ops.set_real(address, double(*i)), true;
            return false;
        case FieldKind::text: return set_plain<std::string>(address, in);
        case FieldKind::vec2: return set_plain<Vec2>(address, in);
        case FieldKind::vec3: return set_plain<Vec3>(address, in);
        case FieldKind::color: return set_plain<Color>(address, in);
        case FieldKind::rotation: return set_plain<Quat>(address, in);
        case FieldKind::object: return set_handle_or_nothing(*static_cast<Handle<SceneObject>*>(address), in);
        case FieldKind::template_object: return set_handle_or_nothing(*static_cast<TemplateRef*>(address), in);
        case FieldKind::component: {
            if (std::holds_alternative<std::monostate>(in.data)) return ops.set_component(address, nullptr);
            auto* h = std::get_if<Handle<Component>>(&in.data);
            if (!h) return false;
            if (!ops.set_component(address, h->get())) {
                error = "the referenced component has the wrong type";
                return true;  // the kind was right: the error says what went wrong
            }
            return true;
        }
        case FieldKind::asset: return set_asset(shape, address, in);
        case FieldKind::list: return set_list(shape, address, in, error);
        case FieldKind::record: return set_record(shape, address, in, error);
    }
    return false;
}

}  // namespace

Value value_of(const ValueShape& shape, const void* address) {
    const ValueOps& ops = *shape.ops;
    switch (shape.kind) {
        case FieldKind::boolean: return Value{*static_cast<const bool*>(address)};
        case FieldKind::integer: return Value{ops.get_integer(address)};
        // Values carry reals as `float`, so a number held with more precision is rounded when it
        // is read.
        case FieldKind::real: return Value{float(ops.get_real(address))};
        case FieldKind::text: return Value{*static_cast<const std::string*>(address)};
        case FieldKind::vec2: return Value{*static_cast<const Vec2*>(address)};
        case FieldKind::vec3: return Value{*static_cast<const Vec3*>(address)};
        case FieldKind::color: return Value{*static_cast<const Color*>(address)};
        case FieldKind::rotation: return Value{*static_cast<const Quat*>(address)};
        case FieldKind::object: return Value{*static_cast<const Handle<SceneObject>*>(address)};
        case FieldKind::template_object: return Value{static_cast<const TemplateRef*>(address)->object};
        case FieldKind::component: return Value{Handle<Component>(ops.get_component(address))};
        // An asset reads as its name rather than its pointer, so a name that did not resolve still
        // comes back as it was set.
        case FieldKind::asset: return Value{*ops.asset_name(const_cast<void*>(address))};
        case FieldKind::list: return list_value(shape, address);
        case FieldKind::record: return record_value(shape.record_info(), address);
    }
    return Value{};
}

// `set_kind` has three kinds of outcome. True with no error is success. True with an error means
// the kind was right but the content was not, so the result is still false. False means failure,
// and the general "expected ..., found ..." text is added only when no nested setter has left a
// more exact message.
bool set_value(const ValueShape& shape, void* address, const Value& in, std::string& error) {
    error.clear();
    if (set_kind(shape, address, in, error)) return error.empty();
    if (error.empty()) error = "expected " + kind_name(shape.kind) + ", found " + value_kind_name(in);
    return false;
}

void remap_value(const ValueShape& shape, void* address, const HandleRemap& remap) {
    // For a list or a record the flag has to cover what is nested inside, because a false one ends
    // the walk here and the inner handles would keep their old targets.
    if (!shape.holds_handles) return;
    switch (shape.kind) {
        case FieldKind::object: {
            auto& h = *static_cast<Handle<SceneObject>*>(address);
            h = remap(h);
            return;
        }
        case FieldKind::template_object: {
            auto& t = *static_cast<TemplateRef*>(address);
            t.object = remap(t.object);
            return;
        }
        case FieldKind::component: return shape.ops->remap_component(address, remap);
        case FieldKind::list: {
            const std::size_t size = shape.ops->size(address);
            for (std::size_t i = 0; i < size; ++i) remap_value(*shape.element, shape.ops->at(address, i), remap);
            return;
        }
        case FieldKind::record:
            // An undeclared record is left as it is, since without its fields there is no way to
            // find the handles in it.
            if (const RecordInfo* info = shape.record_info())
                for (const auto& f : info->fields()) f->remap(address, remap);
            return;
        default: return;
    }
}

// The `arg_` readers never fail: an argument of another kind gives false, 0, an empty text or an
// empty handle.
bool arg_boolean(const Value& v) {
    auto* b = std::get_if<bool>(&v.data);
    return b && *b;
}
int32_t arg_integer(const Value& v) {
    // No conversion from a real: an argument of 2.5 gives 0, not 2. `arg_real` does convert the
    // other way, so an integer 3 gives 3.0.
    auto* i = std::get_if<int32_t>(&v.data);
    return i ? *i : 0;
}
double arg_real(const Value& v) {
    if (auto* f = std::get_if<float>(&v.data)) return double(*f);
    if (auto* i = std::get_if<int32_t>(&v.data)) return double(*i);
    return 0.0;
}
std::string arg_text(const Value& v) {
    auto* s = std::get_if<std::string>(&v.data);
    return s ? *s : std::string();
}
Handle<SceneObject> arg_object(const Value& v) {
    auto* h = std::get_if<Handle<SceneObject>>(&v.data);
    return h ? *h : Handle<SceneObject>();
}

}  // namespace detail

// Fields, one body for components and records: only the owner's address differs.

FieldInfo::FieldInfo(std::string name, const ValueShape& shape,
                     std::shared_ptr<const detail::MemberAccess> access, const FieldLimits& limits)
    : name_(std::move(name)), shape_(&shape), access_(std::move(access)), limits_(limits) {}

// For a list the question goes to its element shape. A field that holds no component references
// says yes to any target, so the answer means something only for component fields.
bool FieldInfo::accepts(const Component& target) const {
    const ValueShape& s = shape_->kind == FieldKind::list && shape_->element ? *shape_->element : *shape_;
    return s.kind != FieldKind::component || s.accepts_component(target);
}

namespace {

// `MemberAccess::address` takes a mutable pointer, hence the cast; callers that pass a const
// component only read through it. The result is the address of the `Component` base, and the
// access of a component field must start from that address.
void* owner_of(const Component& c) { return const_cast<Component*>(&c); }

double held(double v, const FieldLimits& limits) {
    // Both comparisons below are false for NaN, so it is caught first. With limits 0 to 10, NaN
    // and -3 become 0, and 12 becomes 10. Without a minimum NaN stays NaN, even if there is a
    // maximum.
    if (std::isnan(v)) return limits.min.value_or(v);
    if (limits.min && v < *limits.min) return *limits.min;
    if (limits.max && v > *limits.max) return *limits.max;
    return v;
}

/// Moves every number of the value at `address` into held limits.
void hold_numbers(const ValueShape& shape, void* address, const FieldLimits& limits) {
    // Records are passed over on purpose: their fields are declared with limits of their own, not
    // those of the field that holds the record.
    if (shape.kind == FieldKind::real) {
        shape.ops->set_real(address, held(shape.ops->get_real(address), limits));
    } else if (shape.kind == FieldKind::integer) {
        // Every `int32_t` fits a `double` exactly, so a number within the limits comes back
        // unchanged.
        shape.ops->set_integer(address, int32_t(held(double(shape.ops->get_integer(address)), limits)));
    } else if (shape.kind == FieldKind::list) {
        const std::size_t size = shape.ops->size(address);
        for (std::size_t i = 0; i < size; ++i) hold_numbers(*shape.element, shape.ops->at(address, i), limits);
    }
}

}  // namespace

Value FieldInfo::get_in(const void* owner) const {
    return detail::value_of(*shape_, access_->address(const_cast<void*>(owner)));
}

bool FieldInfo::set_in(void* owner, const Value& value, std::string& error) const {
    void* address = access_->address(owner);
    // Limits that are not held do not stop a set: the value is stored as given, and
    // `TypeInfo::add_field` lists the field among the limited ones.
    if (!limits_.held) return detail::set_value(*shape_, address, value, error);
    if (!detail::set_value(*shape_, address, value, error)) return false;
    // Runs on the stored value, so lists are covered too: with held limits 0 to 1, a list of -1,
    // 0.5 and 4 ends as 0, 0.5 and 1. The set reports success although numbers were moved.
    hold_numbers(*shape_, address, limits_);
    return true;
}

void FieldInfo::copy_in(const void* from, void* to, const HandleRemap& remap) const {
    void* target = access_->address(to);
    // The copy must come before the remap: it brings over the original's handles, which are then
    // redirected in the target. The other way round, the copy would overwrite the remapped
    // handles.
    shape_->ops->copy(target, access_->address(const_cast<void*>(from)));
    detail::remap_value(*shape_, target, remap);
}

void FieldInfo::remap_in(void* owner, const HandleRemap& remap) const {
    detail::remap_value(*shape_, access_->address(owner), remap);
}

Value FieldInfo::get(const Component& owner) const { return get_in(owner_of(owner)); }
bool FieldInfo::set(Component& owner, const Value& value, std::string& error) const {
    return set_in(owner_of(owner), value, error);
}
void FieldInfo::copy(const Component& from, Component& to, const HandleRemap& remap) const {
    copy_in(owner_of(from), owner_of(to), remap);
}

// Component types.

const FieldInfo* TypeInfo::field(std::string_view name) const {
    // The last declaration of a name wins, for fields here and for operations below.
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it)
        if ((*it)->name() == name) return it->get();
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view name) const {
    for (auto it = operations_.rbegin(); it != operations_.rend(); ++it)
        if ((*it)->name() == name) return it->get();
    return nullptr;
}

void TypeInfo::copy(const Component& from, Component& to, const HandleRemap& remap) const {
    // Walks the whole list rather than looking up names, so a field hidden by a later one of the
    // same name is copied too.
    for (const auto& f : fields_) f->copy(from, to, remap);
}

void TypeInfo::add_field(std::shared_ptr<const FieldInfo> field) {
    // `limited_` borrows a raw pointer, which stays good because `fields_` shares ownership of the
    // field. It has to be taken before the move on the next line empties `field`. Held limits are
    // left out, as `set_in` already applies them.
    if (field->limits().any() && !field->limits().held) limited_.push_back(field.get());
    fields_.push_back(std::move(field));
}

struct TypeRegistry::State {
    mutable std::shared_mutex mutex;
    // The transparent comparison lets a `std::string_view` be looked up without building a string.
    // Declarations sit behind unique pointers, so their addresses survive changes to the map.
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
    std::map<std::string, std::unique_ptr<RecordInfo>, std::less<>> records;
    // Indexed by record key, with null for keys that have no declaration. The pointers are
    // borrowed from `records`.
    std::vector<const RecordInfo*> records_by_key;
    // Replaced declarations: components and derived declarations may still point at them.
    std::vector<std::unique_ptr<TypeInfo>> retired_types;
    std::vector<std::unique_ptr<RecordInfo>> retired_records;
};

TypeRegistry::TypeRegistry() : state_(std::make_unique<State>()) {}
TypeRegistry::~TypeRegistry() = default;

TypeRegistry& TypeRegistry::current() { return EngineContext::current().part<TypeRegistry>(); }

// The lock covers the map, not the declaration returned. The pointer stays valid after the lock is
// released because a replaced declaration moves to `retired_types` and lives as long as the
// registry.
const TypeInfo* TypeRegistry::find(std::string_view name) const {
    std::shared_lock lock(state_->mutex);
    auto it = state_->types.find(name);
    return it == state_->types.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::type_of(const Component& c) const {
    // Components are added as their registered type (or as none), so the type is exact.
    return c.type() ? c.type()->declaration() : nullptr;
}

std::unique_ptr<Component> TypeRegistry::create(std::string_view name) const {
    // The lock is released inside `find`, so the component is made without holding it. An unknown
    // name gives null.
    const TypeInfo* type = find(name);
    return type ? type->create() : nullptr;
}

// Sorted by name, as the map is; a replaced declaration does not appear.
std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::shared_lock lock(state_->mutex);
    std::vector<const TypeInfo*> out;
    out.reserve(state_->types.size());
    for (const auto& [name, type] : state_->types) out.push_back(type.get());
    return out;
}

void TypeRegistry::add(std::unique_ptr<TypeInfo> type) {
    std::unique_lock lock(state_->mutex);
    // A new name gets an empty slot here, and a known one yields its old declaration, which must
    // be retired before the slot is overwritten or pointers to it would dangle.
    auto& slot = state_->types[std::string(type->name())];
    if (slot) state_->retired_types.push_back(std::move(slot));
    slot = std::move(type);
}

const RecordInfo* TypeRegistry::find_record(std::string_view name) const {
    std::shared_lock lock(state_->mutex);
    auto it = state_->records.find(name);
    return it == state_->records.end() ? nullptr : it->second.get();
}

const RecordInfo* TypeRegistry::record_of(uint32_t key) const {
    std::shared_lock lock(state_->mutex);
    return key < state_->records_by_key.size() ? state_->records_by_key[key] : nullptr;
}

void TypeRegistry::add_record(std::unique_ptr<RecordInfo> record, uint32_t key) {
    std::unique_lock lock(state_->mutex);
    // Keys may arrive in any order: key 5 with a table of two grows it to six and leaves 2 to 4
    // null.
    if (key >= state_->records_by_key.size()) state_->records_by_key.resize(key + 1, nullptr);
    // Takes the raw pointer before `record` is moved into the map; moving a unique pointer does
    // not move the declaration itself.
    state_->records_by_key[key] = record.get();
    auto& slot = state_->records[record->name()];
    if (slot) state_->retired_records.push_back(std::move(slot));
    slot = std::move(record);
}

namespace detail {

// The type can be found as soon as this returns, before its fields are added through the
// reference, and adding them takes no lock. A declaration should be complete before another thread
// looks it up.
TypeInfo& add_type(std::string name, const TypeMaker& maker, uint32_t key) {
    auto type = std::make_unique<TypeInfo>(std::move(name), maker);
    TypeInfo& ref = *type;
    // The context and the registry get the same object, and the registry owns it. Registering a
    // key again points the context at the new declaration.
    EngineContext::current().set_registered_type(key, &ref);
    TypeRegistry::current().add(std::move(type));
    return ref;
}

void add_field(TypeInfo& type, std::string name, const ValueShape& shape,
               std::shared_ptr<const MemberAccess> access, const FieldLimits& limits) {
    type.add_field(std::make_shared<const FieldInfo>(std::move(name), shape, std::move(access), limits));
}

void add_operation(TypeInfo& type, std::unique_ptr<OperationInfo> operation) {
    type.add_operation(std::move(operation));
}

void add_check(TypeInfo& type, ComponentCheck check) { type.add_check(std::move(check)); }

RecordInfo& add_record(std::string name, uint32_t key) {
    auto record = std::make_unique<RecordInfo>(std::move(name));
    RecordInfo& ref = *record;
    TypeRegistry::current().add_record(std::move(record), key);
    return ref;
}

void add_record_field(RecordInfo& record, std::string name, const ValueShape& shape,
                      std::shared_ptr<const MemberAccess> access, const FieldLimits& limits) {
    record.add(std::make_unique<RecordFieldInfo>(FieldInfo(std::move(name), shape, std::move(access), limits)));
}

}  // namespace detail

// Operations by name.

bool call_operation(Component& target, std::string_view op, const Value& arg) {
    // False covers a destroyed target, a component without a declaration and an unknown operation
    // alike. True says that the operation was found and called, not what it achieved.
    if (target.is_destroyed()) return false;
    const TypeInfo* type = TypeRegistry::current().type_of(target);
    const OperationInfo* operation = type ? type->operation(op) : nullptr;
    if (!operation) return false;
    operation->call(target, arg);
    return true;
}

int send_operation(SceneObject& target, std::string_view op, const Value& arg) {
    // Like every delivery by name, inactive objects are skipped; disabled components still hear it.
    if (target.is_destroyed() || !target.active_in_hierarchy()) return 0;
    // An operation may add or destroy components: walk handles to the ones present now.
    std::vector<Handle<Component>> present;
    present.reserve(target.components().size());
    for (const auto& c : target.components())
        if (!c->is_destroyed()) present.emplace_back(c.get());
    int received = 0;
    // Components that a handler adds are not in this list and miss the call. The result counts
    // those whose type declares the operation, so 0 can also mean that nobody knows it.
    for (const auto& h : present)
        if (Component* c = h.get(); c && call_operation(*c, op, arg)) ++received;
    return received;
}

int send_operation_upwards(SceneObject& target, std::string_view op, const Value& arg) {
    // The chain is taken before any call, so a handler that re-parents cannot make it repeat.
    std::vector<Handle<SceneObject>> chain;
    // The target comes first, then its parents up to the root.
    for (SceneObject* o = &target; o; o = o->parent()) chain.emplace_back(o);
    int received = 0;
    for (const auto& h : chain)
        if (SceneObject* o = h.get()) received += send_operation(*o, op, arg);
    return received;
}

void schedule_operation(Component& target, std::string_view op, double delay, Clock clock,
                        const Value& arg) {
    const TypeInfo* type = TypeRegistry::current().type_of(target);
    // Checked now because the result of the delayed call is dropped: without the warning, a
    // misspelled name would simply do nothing when its time came.
    if (!type || !type->operation(op)) {
        log::warn(log::str("scheduled call of \"", op, "\" on \"", target.object().name(),
                           "\": its type has no such operation"));
        return;
    }
    // The name lets cancel_scheduled(op) and is_scheduled(op) find it, as for any named call.
    target.schedule(
        delay,
        [h = Handle<Component>(&target), name = std::string(op), arg] {
            // The closure owns copies of the name and the argument, since `op` is only a view and
            // the caller's text may be gone when the delay ends. The handle gives null once the
            // component is gone, and the call then does nothing.
            if (Component* c = h.get()) call_operation(*c, name, arg);
        },
        clock, std::string(op));
}

}  // namespace engine
