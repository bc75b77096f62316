#pragma once
/// The registry of declared component and record types (see declare.hpp for how a type declares
/// itself): field values independent of their C++ types, and calls of operations by name.

#include "engine/core/core.hpp"
#include "engine/data/asset_resolvers.hpp"
#include "engine/data/declare.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct RecordEntry;
using ValueList = std::vector<Value>;
/// The fields of a record value, by name, in declaration order.
struct ValueRecord {
    std::vector<RecordEntry> entries;
    /// The entry named `name`, or null.
    const Value* find(std::string_view name) const;
};
/// A field value, independent of its C++ type. Rotations hold a quaternion (Euler degrees in
/// files); assets hold their name; lists hold values of one element kind.
struct Value {
    std::variant<std::monostate, bool, int32_t, float, std::string, Vec2, Vec3, Color, Quat,
                 Handle<SceneObject>, Handle<Component>, ValueList, ValueRecord>
        data;
};
struct RecordEntry {
    std::string name;
    Value value;
};

/// One designer-set field of a component type, or of a record type.
class FieldInfo {
public:
    FieldInfo(std::string name, const ValueShape& shape, std::shared_ptr<const detail::MemberAccess> access,
              const FieldLimits& limits);

    const std::string& name() const { return name_; }
    FieldKind kind() const { return shape_->kind; }
    /// For lists: the kind of the elements.
    FieldKind element_kind() const { return shape_->element ? shape_->element->kind : shape_->kind; }
    /// For assets (and lists of assets): which kind of asset.
    AssetKind asset_kind() const { return shape_->asset_kind; }
    /// For component handles (and lists of them): whether `target` has the C++ type they need.
    bool accepts(const Component& target) const;
    /// Everything needed to read the field from a file (nested lists, records, handle targets).
    const ValueShape& shape() const { return *shape_; }
    /// What the validator checks on the value after a load.
    const FieldLimits& limits() const { return limits_; }

    Value get(const Component& owner) const;
    /// Sets the field; false with `error` filled when the value has the wrong kind or target.
    bool set(Component& owner, const Value& value, std::string& error) const;
    void copy(const Component& from, Component& to, const HandleRemap& remap) const;

    /// The same on a record's storage (`owner` is the record).
    Value get_in(const void* owner) const;
    bool set_in(void* owner, const Value& value, std::string& error) const;
    void copy_in(const void* from, void* to, const HandleRemap& remap) const;
    /// Points the template-internal handles of the field in `owner` into a copy.
    void remap_in(void* owner, const HandleRemap& remap) const;

private:
    std::string name_;
    const ValueShape* shape_;
    std::shared_ptr<const detail::MemberAccess> access_;
    FieldLimits limits_;
};

/// Records name their fields through the same class as components do.
class RecordFieldInfo {
public:
    explicit RecordFieldInfo(FieldInfo field) : field_(std::move(field)) {}
    const std::string& name() const { return field_.name(); }
    const ValueShape& shape() const { return field_.shape(); }
    const FieldLimits& limits() const { return field_.limits(); }
    Value get(const void* record) const { return field_.get_in(record); }
    bool set(void* record, const Value& value, std::string& error) const {
        return field_.set_in(record, value, error);
    }
    void copy(const void* from, void* to, const HandleRemap& remap) const { field_.copy_in(from, to, remap); }
    void remap(void* record, const HandleRemap& remap) const { field_.remap_in(record, remap); }

private:
    FieldInfo field_;
};

/// A registered record type: a plain struct of designer-set fields used inside components.
class RecordInfo {
public:
    explicit RecordInfo(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<RecordFieldInfo>>& fields() const { return fields_; }
    /// The field named `name` (the last declared one of that name), or null.
    const RecordFieldInfo* field(std::string_view name) const;
    void add(std::unique_ptr<RecordFieldInfo> field) { fields_.push_back(std::move(field)); }

private:
    std::string name_;
    std::vector<std::unique_ptr<RecordFieldInfo>> fields_;
};

/// A registered component type: its name, its fields and its operations.
class TypeInfo final : public ComponentType {
public:
    TypeInfo(std::string name, const detail::TypeMaker& maker) : name_(std::move(name)), maker_(maker) {
        declaration_ = this;
    }

    std::string_view name() const override { return name_; }
    const std::vector<std::shared_ptr<const FieldInfo>>& fields() const { return fields_; }
    const std::vector<std::shared_ptr<const OperationInfo>>& operations() const { return operations_; }
    /// The fields that carry limits for the validator, in declaration order.
    const std::vector<const FieldInfo*>& limited_fields() const { return limited_; }
    /// The type's own checks (`Declaration::check`), in declaration order.
    const std::vector<ComponentCheck>& checks() const { return checks_; }
    /// The field named `name`, or null. A later declaration of a name (a derived type's own)
    /// wins over an earlier one (an inherited one).
    const FieldInfo* field(std::string_view name) const;
    /// The operation named `name`, or null; later declarations win as for fields.
    const OperationInfo* operation(std::string_view name) const;
    /// True when `c` is an instance of this type's C++ class (or of a class derived from it).
    bool is_instance(const Component& c) const { return maker_.is_instance(c); }

    std::unique_ptr<Component> create() const override { return maker_.create(); }
    ComponentInfo info() const override { return {maker_.hooks, maker_.creation_order, this}; }
    void copy(const Component& from, Component& to, const HandleRemap& remap) const override;

    void add_field(std::shared_ptr<const FieldInfo> field);
    void add_operation(std::shared_ptr<const OperationInfo> operation) {
        operations_.push_back(std::move(operation));
    }
    void add_check(ComponentCheck check) { checks_.push_back(std::move(check)); }

private:
    std::string name_;
    detail::TypeMaker maker_;
    std::vector<std::shared_ptr<const FieldInfo>> fields_;
    std::vector<std::shared_ptr<const OperationInfo>> operations_;
    std::vector<const FieldInfo*> limited_;
    std::vector<ComponentCheck> checks_;
};

/// Every registered component type, by the system's class names. Each engine context has its
/// own, filled at start-up; lookups are safe from a background loading thread that was handed
/// the registry. A replaced declaration stays alive (components made from it keep pointing at
/// it) as long as the registry.
class TypeRegistry final : public ContextPart {
public:
    TypeRegistry();
    ~TypeRegistry() override;
    /// The current engine context's registry (on that context's thread).
    static TypeRegistry& current();
    const TypeInfo* find(std::string_view name) const;
    /// The registered type a component was added as; null for a component of a C++ class that
    /// is not registered itself.
    const TypeInfo* type_of(const Component& c) const;
    /// Makes a component by registered name; null for an unknown name.
    std::unique_ptr<Component> create(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;
    void add(std::unique_ptr<TypeInfo> type);

    /// Record types, by name, and by the `detail::type_key` of their C++ class.
    const RecordInfo* find_record(std::string_view name) const;
    const RecordInfo* record_of(uint32_t key) const;
    void add_record(std::unique_ptr<RecordInfo> record, uint32_t key);

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// Calls the operation `op` on every component of `target` whose type declares it. Returns how
/// many components received it.
int send_operation(SceneObject& target, std::string_view op, const Value& arg = {});
/// Name-addressed delivery up a parent chain: `target`, then each ancestor, to every component
/// of each that declares `op` ("ApplyDamage" with the bullet's damage).
int send_operation_upwards(SceneObject& target, std::string_view op, const Value& arg = {});
/// Calls `op` on one component by name; false when its type does not declare it.
bool call_operation(Component& target, std::string_view op, const Value& arg = {});
/// A scheduled call by name: runs `op` on `target` after `delay` seconds of `clock`.
void schedule_operation(Component& target, std::string_view op, double delay,
                        Clock clock = Clock::game, const Value& arg = {});

namespace detail {
/// Conversions between a value stored as `shape` at `address` and a `Value`.
Value value_of(const ValueShape& shape, const void* address);
bool set_value(const ValueShape& shape, void* address, const Value& in, std::string& error);
/// Points template-internal handles of the value at `address` into the copy.
void remap_value(const ValueShape& shape, void* address, const HandleRemap& remap);
std::string kind_name(FieldKind kind);
std::string value_kind_name(const Value& v);
/// The error of a record type used before its declaration.
std::string undeclared_record_error();
}  // namespace detail

}  // namespace engine
