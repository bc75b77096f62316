#include "engine/data/declaration.hpp"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

// ---- values and records --------------------------------------------------------------------

const Value* ValueRecord::find(std::string_view name) const {
    for (const auto& e : entries)
        if (e.name == name) return &e.value;
    return nullptr;
}

const RecordFieldInfo* RecordInfo::field(std::string_view name) const {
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
    return "value";
}

std::string value_kind_name(const Value& v) {
    static constexpr const char* names[] = {
        "nothing", "boolean", "integer", "real", "text", "vec2", "vec3", "color", "rotation",
        "object reference", "component reference", "list", "record"};
    static_assert(std::size(names) == std::variant_size_v<decltype(Value::data)>);
    return names[v.data.index()];
}

void set_asset_name(std::string& name, const Value& in, bool& ok, std::string& error) {
    if (auto* s = std::get_if<std::string>(&in.data)) {
        name = *s;
        ok = true;
    } else if (std::holds_alternative<std::monostate>(in.data)) {
        name.clear();
        ok = true;
    } else {
        error = "expected asset, found " + value_kind_name(in);
        ok = false;
    }
}

std::string undeclared_record_error() {
    return "this record type has no declaration (declare_record was not called)";
}

Value record_to_value(const RecordInfo* info, const void* record) {
    ValueRecord out;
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

bool record_from_value(const RecordInfo* info, const Value& in, void* record, std::string& error) {
    if (!info) return error = undeclared_record_error(), false;
    const auto* rec = std::get_if<ValueRecord>(&in.data);
    if (!rec) {
        error = "expected record " + info->name() + ", found " + value_kind_name(in);
        return false;
    }
    for (const auto& entry : rec->entries) {
        const RecordFieldInfo* f = info->field(entry.name);
        if (!f) {
            error = "record " + info->name() + " has no field \"" + entry.name + "\"";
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

void record_remap(const RecordInfo* info, const void* from, void* to, const HandleRemap& remap) {
    if (!info) return;
    for (const auto& f : info->fields()) f->copy(from, to, remap);
}

}  // namespace detail

// ---- component types -----------------------------------------------------------------------

const FieldInfo* TypeInfo::field(std::string_view name) const {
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
    for (const auto& f : fields_) f->copy(from, to, remap);
}

struct TypeRegistry::State {
    mutable std::shared_mutex mutex;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
    std::map<std::string, std::unique_ptr<RecordInfo>, std::less<>> records;
    // Replaced declarations: components and derived declarations may still point at them.
    std::vector<std::unique_ptr<TypeInfo>> retired_types;
    std::vector<std::unique_ptr<RecordInfo>> retired_records;
    // Most derived registered type per C++ class of components without a type of their own.
    mutable std::unordered_map<std::type_index, const TypeInfo*> derived_cache;
};

TypeRegistry::TypeRegistry() : state_(std::make_unique<State>()) {}
TypeRegistry::~TypeRegistry() = default;

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    std::shared_lock lock(state_->mutex);
    auto it = state_->types.find(name);
    return it == state_->types.end() ? nullptr : it->second.get();
}

namespace {

/// True when every instance of `a` is also a `b` (tested on a fresh instance of `a`).
bool derives_from(const TypeInfo& a, const TypeInfo& b) {
    std::unique_ptr<Component> probe = a.create();
    return probe && b.is_instance(*probe);
}

const TypeInfo* most_derived(const std::vector<const TypeInfo*>& candidates) {
    for (const TypeInfo* c : candidates) {
        bool below_all = true;
        for (const TypeInfo* other : candidates)
            if (other != c && !derives_from(*c, *other)) below_all = false;
        if (below_all) return c;
    }
    return candidates.empty() ? nullptr : candidates.front();
}

}  // namespace

const TypeInfo* TypeRegistry::type_of(const Component& c) const {
    if (auto* own = dynamic_cast<const TypeInfo*>(c.type()); own && own->is_instance(c)) return own;
    const std::type_index key(typeid(c));
    std::vector<const TypeInfo*> candidates;
    {
        std::shared_lock lock(state_->mutex);
        if (auto it = state_->derived_cache.find(key); it != state_->derived_cache.end())
            return it->second;
        for (const auto& [name, type] : state_->types)
            if (type->is_instance(c)) candidates.push_back(type.get());
    }
    // Probing makes components, which must not happen under the lock.
    const TypeInfo* found = most_derived(candidates);
    std::unique_lock lock(state_->mutex);
    state_->derived_cache[key] = found;
    return found;
}

std::unique_ptr<Component> TypeRegistry::create(std::string_view name) const {
    const TypeInfo* type = find(name);
    return type ? type->create() : nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::shared_lock lock(state_->mutex);
    std::vector<const TypeInfo*> out;
    out.reserve(state_->types.size());
    for (const auto& [name, type] : state_->types) out.push_back(type.get());
    return out;
}

void TypeRegistry::add(std::unique_ptr<TypeInfo> type) {
    std::unique_lock lock(state_->mutex);
    auto& slot = state_->types[std::string(type->name())];
    if (slot) state_->retired_types.push_back(std::move(slot));
    slot = std::move(type);
    state_->derived_cache.clear();
}

const RecordInfo* TypeRegistry::find_record(std::string_view name) const {
    std::shared_lock lock(state_->mutex);
    auto it = state_->records.find(name);
    return it == state_->records.end() ? nullptr : it->second.get();
}

void TypeRegistry::add_record(std::unique_ptr<RecordInfo> record) {
    std::unique_lock lock(state_->mutex);
    auto& slot = state_->records[record->name()];
    if (slot) state_->retired_records.push_back(std::move(slot));
    slot = std::move(record);
}

// ---- operations by name --------------------------------------------------------------------

bool call_operation(Component& target, std::string_view op, const Value& arg) {
    if (target.is_destroyed()) return false;
    const TypeInfo* type = TypeRegistry::instance().type_of(target);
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
    for (const auto& h : present)
        if (Component* c = h.get(); c && call_operation(*c, op, arg)) ++received;
    return received;
}

int send_operation_upwards(SceneObject& target, std::string_view op, const Value& arg) {
    // The chain is taken before any call, so a handler that re-parents cannot make it repeat.
    std::vector<Handle<SceneObject>> chain;
    for (SceneObject* o = &target; o; o = o->parent()) chain.emplace_back(o);
    int received = 0;
    for (const auto& h : chain)
        if (SceneObject* o = h.get()) received += send_operation(*o, op, arg);
    return received;
}

void schedule_operation(Component& target, std::string_view op, double delay, Clock clock,
                        const Value& arg) {
    const TypeInfo* type = TypeRegistry::instance().type_of(target);
    if (!type || !type->operation(op)) {
        log::warn(log::str("scheduled call of \"", op, "\" on \"", target.object().name(),
                           "\": its type has no such operation"));
        return;
    }
    // The name lets cancel_scheduled(op) and is_scheduled(op) find it, as for any named call.
    target.schedule(
        delay,
        [h = Handle<Component>(&target), name = std::string(op), arg] {
            if (Component* c = h.get()) call_operation(*c, name, arg);
        },
        clock, std::string(op));
}

}  // namespace engine
