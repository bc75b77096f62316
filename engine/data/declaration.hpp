#pragma once
/// One declaration per component type of its designer-set fields and its scene-bound operations,
/// under the system's names. That one declaration serves scene loading, template copies,
/// operations called by name (buttons, animation events, scheduled calls, "ApplyDamage") and
/// diagnostic dumps.
///
///     void register_weapon_types() {
///         engine::declare_type<Gun>("Gun")
///             .field("ZoomFOVLists", &Gun::ZoomFOVLists)
///             .field("bulletPrefab", &Gun::bulletPrefab)   // engine::TemplateRef
///             .op("Reload", &Gun::Reload)
///             .op("ApplyDamage", &Gun::ApplyDamage);       // one float argument
///     }

#include "engine/core/core.hpp"
#include "engine/data/asset_resolvers.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

/// A reference to a template object (copied into the scene with `World::instantiate`).
struct TemplateRef {
    Handle<SceneObject> object;
    SceneObject* get() const { return object.get(); }
    explicit operator bool() const { return bool(object); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

/// An asset named in a scene file. The module that owns the kind resolves the name when the field
/// is set (through `AssetResolvers`); `asset` stays null when no resolver knows the name.
template <class T, AssetKind Kind>
struct AssetRef {
    static constexpr AssetKind kind = Kind;
    std::string name;
    std::shared_ptr<T> asset;
    T* get() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
};

/// Field kinds as they appear in files. A record is a plain struct declared with
/// `declare_record` (a designer-filled entry of a list, like an objective).
enum class FieldKind {
    boolean, integer, real, text, vec2, vec3, color, rotation,
    object, component, template_object, asset, list, record
};

struct Value;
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

class RecordInfo;
/// The full shape of a field's values: its kind, and what the kind needs to read a file value
/// (the element's shape of a list, the declaration of a record, the target type of a component
/// handle, the kind of an asset). One static instance per C++ type (`shape_of<V>()`).
struct ValueShape {
    FieldKind kind = FieldKind::integer;
    AssetKind asset_kind = AssetKind::material;
    /// For lists: the elements' shape.
    const ValueShape* element = nullptr;
    /// For records: looks up the declaration (null until `declare_record` ran).
    const RecordInfo* (*record)() = nullptr;
    /// For component handles: whether a component can be the target.
    bool (*accepts)(const Component&) = nullptr;

    const RecordInfo* record_info() const { return record ? record() : nullptr; }
    bool accepts_component(const Component& c) const { return !accepts || accepts(c); }
};

/// One designer-set field of a component type.
class FieldInfo {
public:
    virtual ~FieldInfo() = default;
    const std::string& name() const { return name_; }
    FieldKind kind() const { return kind_; }
    /// For lists: the kind of the elements.
    FieldKind element_kind() const { return element_kind_; }
    /// For component handles: the C++ type the target must have, checked when set.
    virtual bool accepts(const Component& target) const = 0;
    /// For assets: which kind of asset.
    AssetKind asset_kind() const { return asset_kind_; }

    virtual Value get(const Component& owner) const = 0;
    /// Sets the field; false with `error` filled when the value has the wrong kind or target.
    virtual bool set(Component& owner, const Value& value, std::string& error) const = 0;
    virtual void copy(const Component& from, Component& to, const HandleRemap& remap) const = 0;
    /// Everything needed to read the field from a file (nested lists, records, handle targets).
    const ValueShape& shape() const { return shape_ ? *shape_ : own_shape_; }

protected:
    FieldInfo(std::string name, FieldKind kind, FieldKind element, AssetKind asset)
        : name_(std::move(name)), kind_(kind), element_kind_(element), asset_kind_(asset) {
        // A field made without a full shape: one level of list, no record or target checks.
        own_element_.kind = element;
        own_element_.asset_kind = asset;
        own_shape_.kind = kind;
        own_shape_.asset_kind = asset;
        if (kind == FieldKind::list) own_shape_.element = &own_element_;
    }
    FieldInfo(std::string name, const ValueShape& shape)
        : FieldInfo(std::move(name), shape.kind, shape.element ? shape.element->kind : shape.kind,
                    shape.element ? shape.element->asset_kind : shape.asset_kind) {
        shape_ = &shape;
    }

private:
    std::string name_;
    FieldKind kind_;
    FieldKind element_kind_;
    AssetKind asset_kind_;
    const ValueShape* shape_ = nullptr;
    ValueShape own_shape_;
    ValueShape own_element_;
};

/// One field of a record type (see `declare_record`).
class RecordFieldInfo {
public:
    virtual ~RecordFieldInfo() = default;
    const std::string& name() const { return name_; }
    const ValueShape& shape() const { return shape_; }
    virtual Value get(const void* record) const = 0;
    virtual bool set(void* record, const Value& value, std::string& error) const = 0;
    virtual void copy(const void* from, void* to, const HandleRemap& remap) const = 0;

protected:
    RecordFieldInfo(std::string name, const ValueShape& shape)
        : name_(std::move(name)), shape_(shape) {}

private:
    std::string name_;
    const ValueShape& shape_;
};

/// A registered record type: a plain struct of designer-set fields used inside components.
class RecordInfo {
public:
    virtual ~RecordInfo() = default;
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<RecordFieldInfo>>& fields() const { return fields_; }
    /// The field named `name` (the last declared one of that name), or null.
    const RecordFieldInfo* field(std::string_view name) const;

protected:
    explicit RecordInfo(std::string name) : name_(std::move(name)) {}
    std::string name_;
    std::vector<std::unique_ptr<RecordFieldInfo>> fields_;
};

/// Set by `declare_record<R>`; null while `R` is not declared.
template <class R>
inline const RecordInfo* registered_record = nullptr;

/// The argument a scene-bound operation takes.
enum class ArgKind { none, boolean, integer, real, text, object };

/// A scene-bound operation: callable by name with no argument or one.
class OperationInfo {
public:
    virtual ~OperationInfo() = default;
    const std::string& name() const { return name_; }
    ArgKind arg_kind() const { return arg_; }
    /// Calls the operation; an argument of the wrong kind is converted where that is lossless
    /// (integer to real), else the default of the argument's type is passed.
    virtual void call(Component& target, const Value& arg) const = 0;

protected:
    OperationInfo(std::string name, ArgKind arg) : name_(std::move(name)), arg_(arg) {}

private:
    std::string name_;
    ArgKind arg_;
};

/// A registered component type: its name, its fields and its operations.
class TypeInfo : public ComponentType {
public:
    std::string_view name() const override { return name_; }
    const std::vector<std::unique_ptr<FieldInfo>>& fields() const { return fields_; }
    const std::vector<std::unique_ptr<OperationInfo>>& operations() const { return operations_; }
    /// The field named `name`, or null. A later declaration of a name (a derived type's own)
    /// wins over an earlier one (an inherited one).
    const FieldInfo* field(std::string_view name) const;
    /// The operation named `name`, or null; later declarations win as for fields.
    const OperationInfo* operation(std::string_view name) const;
    /// True when `c` is an instance of this type (or of a type derived from it).
    virtual bool is_instance(const Component& c) const = 0;
    void copy(const Component& from, Component& to, const HandleRemap& remap) const override;

protected:
    explicit TypeInfo(std::string name) : name_(std::move(name)) {}
    std::string name_;
    std::vector<std::unique_ptr<FieldInfo>> fields_;
    std::vector<std::unique_ptr<OperationInfo>> operations_;
};

/// Every registered component type, by the system's class names. Types are process-wide and
/// registered at start-up; lookups are safe from a background loading thread. A replaced
/// declaration stays alive (components made from it keep pointing at it).
class TypeRegistry {
public:
    static TypeRegistry& instance();
    const TypeInfo* find(std::string_view name) const;
    /// The registered type of a component instance (its most derived registered type).
    const TypeInfo* type_of(const Component& c) const;
    /// Makes a component by registered name; null for an unknown name.
    std::unique_ptr<Component> create(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;
    void add(std::unique_ptr<TypeInfo> type);

    /// Record types, by name.
    const RecordInfo* find_record(std::string_view name) const;
    void add_record(std::unique_ptr<RecordInfo> record);

    ~TypeRegistry();

private:
    TypeRegistry();
    struct State;
    std::unique_ptr<State> state_;
};

namespace detail {

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using target = T;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T, AssetKind K>
struct IsAssetRef<AssetRef<T, K>> : std::true_type {
    using asset = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using element = T;
};

template <class V>
constexpr FieldKind kind_of() {
    if constexpr (std::is_same_v<V, bool>) return FieldKind::boolean;
    else if constexpr (std::is_enum_v<V> || std::is_same_v<V, int32_t> || std::is_same_v<V, int>)
        return FieldKind::integer;
    else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) return FieldKind::real;
    else if constexpr (std::is_same_v<V, std::string>) return FieldKind::text;
    else if constexpr (std::is_same_v<V, Vec2>) return FieldKind::vec2;
    else if constexpr (std::is_same_v<V, Vec3>) return FieldKind::vec3;
    else if constexpr (std::is_same_v<V, Color>) return FieldKind::color;
    else if constexpr (std::is_same_v<V, Quat>) return FieldKind::rotation;
    else if constexpr (std::is_same_v<V, Handle<SceneObject>>) return FieldKind::object;
    else if constexpr (IsHandle<V>::value) return FieldKind::component;
    else if constexpr (std::is_same_v<V, TemplateRef>) return FieldKind::template_object;
    else if constexpr (IsAssetRef<V>::value) return FieldKind::asset;
    else if constexpr (IsVector<V>::value) return FieldKind::list;
    else if constexpr (std::is_class_v<V> && std::is_default_constructible_v<V> &&
                       std::is_copy_assignable_v<V>)
        return FieldKind::record;
    else static_assert(sizeof(V) == 0, "this C++ type is not a designer-set field kind");
}

template <class V>
const RecordInfo* record_of() {
    return registered_record<V>;
}

/// True when `c` is a `V` (always, for `V` = Component).
template <class V>
bool accepts_target(const Component& c) {
    if constexpr (std::is_base_of_v<V, Component>) return (void)c, true;
    else return dynamic_cast<const V*>(&c) != nullptr;
}

template <class V>
const ValueShape& shape_of();

template <class V>
ValueShape make_shape() {
    ValueShape s;
    s.kind = kind_of<V>();
    if constexpr (IsAssetRef<V>::value) s.asset_kind = V::kind;
    else if constexpr (IsVector<V>::value) s.element = &shape_of<typename IsVector<V>::element>();
    else if constexpr (IsHandle<V>::value && !std::is_same_v<V, Handle<SceneObject>>)
        s.accepts = &accepts_target<typename IsHandle<V>::target>;
    else if constexpr (kind_of<V>() == FieldKind::record) s.record = &record_of<V>;
    return s;
}

template <class V>
const ValueShape& shape_of() {
    static const ValueShape shape = make_shape<V>();
    return shape;
}

/// Record values go through their declaration (see `declare_record`).
Value record_to_value(const RecordInfo* info, const void* record);
bool record_from_value(const RecordInfo* info, const Value& in, void* record, std::string& error);
void record_remap(const RecordInfo* info, const void* from, void* to, const HandleRemap& remap);
/// The error of a record type used before its declaration.
std::string undeclared_record_error();

template <class V>
constexpr AssetKind asset_kind_of() {
    if constexpr (IsAssetRef<V>::value) return V::kind;
    else if constexpr (IsVector<V>::value) return asset_kind_of<typename IsVector<V>::element>();
    else return AssetKind::material;
}

/// Conversions between a C++ field value and a `Value`.
template <class V>
Value to_value(const V& v);
template <class V>
bool from_value(const Value& in, V& out, std::string& error);
template <class V>
V remapped(const V& v, const HandleRemap& remap);

std::string kind_name(FieldKind kind);
std::string value_kind_name(const Value& v);
/// Asset names are resolved later by the scene loader; this only keeps the name.
void set_asset_name(std::string& name, const Value& in, bool& ok, std::string& error);

template <class V>
Value to_value(const V& v) {
    if constexpr (std::is_enum_v<V>) return Value{int32_t(v)};
    else if constexpr (std::is_same_v<V, int>) return Value{int32_t(v)};
    else if constexpr (std::is_same_v<V, double>) return Value{float(v)};
    else if constexpr (std::is_same_v<V, TemplateRef>) return Value{v.object};
    else if constexpr (IsHandle<V>::value && !std::is_same_v<V, Handle<SceneObject>>)
        return Value{Handle<Component>(v.get())};
    else if constexpr (IsAssetRef<V>::value) return Value{v.name};
    else if constexpr (IsVector<V>::value) {
        ValueList list;
        list.reserve(v.size());
        for (const auto& e : v) list.push_back(to_value<typename IsVector<V>::element>(e));
        return Value{std::move(list)};
    } else if constexpr (kind_of<V>() == FieldKind::record) {
        return record_to_value(registered_record<V>, &v);
    } else return Value{v};
}

template <class V>
bool from_value(const Value& in, V& out, std::string& error) {
    auto wrong = [&] {
        error = "expected " + kind_name(kind_of<V>()) + ", found " + value_kind_name(in);
        return false;
    };
    if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
        if (auto* f = std::get_if<float>(&in.data)) return out = V(*f), true;
        if (auto* i = std::get_if<int32_t>(&in.data)) return out = V(*i), true;
        return wrong();
    } else if constexpr (std::is_enum_v<V> || std::is_same_v<V, int>) {
        if (auto* i = std::get_if<int32_t>(&in.data)) return out = V(*i), true;
        return wrong();
    } else if constexpr (std::is_same_v<V, TemplateRef>) {
        if (std::holds_alternative<std::monostate>(in.data)) return out = {}, true;
        if (auto* h = std::get_if<Handle<SceneObject>>(&in.data)) return out.object = *h, true;
        return wrong();
    } else if constexpr (IsHandle<V>::value && !std::is_same_v<V, Handle<SceneObject>>) {
        using Target = typename IsHandle<V>::target;
        if (std::holds_alternative<std::monostate>(in.data)) return out = {}, true;
        auto* h = std::get_if<Handle<Component>>(&in.data);
        if (!h) return wrong();
        if (!h->get()) return out = {}, true;
        auto* t = dynamic_cast<Target*>(h->get());
        if (!t) {
            error = "the referenced component has the wrong type";
            return false;
        }
        return out = V(t), true;
    } else if constexpr (std::is_same_v<V, Handle<SceneObject>>) {
        if (std::holds_alternative<std::monostate>(in.data)) return out = {}, true;
        if (auto* h = std::get_if<Handle<SceneObject>>(&in.data)) return out = *h, true;
        return wrong();
    } else if constexpr (IsAssetRef<V>::value) {
        if (std::holds_alternative<std::monostate>(in.data)) return out = {}, true;
        if (auto* s = std::get_if<std::string>(&in.data)) {
            out.name = *s;
            out.asset = s->empty() ? nullptr
                                   : AssetResolvers::instance().resolve<typename IsAssetRef<V>::asset>(V::kind, *s);
            return true;
        }
        return wrong();
    } else if constexpr (IsVector<V>::value) {
        auto* list = std::get_if<ValueList>(&in.data);
        if (!list) return wrong();
        V result;
        result.resize(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            typename IsVector<V>::element e{};
            if (!from_value((*list)[i], e, error)) {
                error = "element " + std::to_string(i) + ": " + error;
                return false;
            }
            result[i] = std::move(e);
        }
        out = std::move(result);
        return true;
    } else if constexpr (kind_of<V>() == FieldKind::record) {
        const RecordInfo* info = registered_record<V>;
        if (!info) return error = undeclared_record_error(), false;
        V result = out;
        if (!record_from_value(info, in, &result, error)) return false;
        out = std::move(result);
        return true;
    } else {
        if (auto* v = std::get_if<V>(&in.data)) return out = *v, true;
        return wrong();
    }
}

template <class V>
V remapped(const V& v, const HandleRemap& remap) {
    if constexpr (std::is_same_v<V, TemplateRef>) return TemplateRef{remap(v.object)};
    else if constexpr (IsHandle<V>::value) return remap(v);
    else if constexpr (IsVector<V>::value) {
        V out;
        out.reserve(v.size());
        for (const auto& e : v) out.push_back(remapped<typename IsVector<V>::element>(e, remap));
        return out;
    } else if constexpr (kind_of<V>() == FieldKind::record) {
        V out = v;
        record_remap(registered_record<V>, &v, &out, remap);
        return out;
    } else return v;
}

template <class C, class V, class B>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string name, V B::*member)
        : FieldInfo(std::move(name), shape_of<V>()), member_(member) {}
    bool accepts(const Component& target) const override {
        if constexpr (IsHandle<V>::value && !std::is_same_v<V, Handle<SceneObject>>)
            return accepts_target<typename IsHandle<V>::target>(target);
        else if constexpr (IsVector<V>::value) {
            using E = typename IsVector<V>::element;
            if constexpr (IsHandle<E>::value && !std::is_same_v<E, Handle<SceneObject>>)
                return accepts_target<typename IsHandle<E>::target>(target);
            else return true;
        } else return true;
    }
    Value get(const Component& owner) const override {
        return to_value(static_cast<const C&>(owner).*member_);
    }
    bool set(Component& owner, const Value& value, std::string& error) const override {
        return from_value(value, static_cast<C&>(owner).*member_, error);
    }
    void copy(const Component& from, Component& to, const HandleRemap& remap) const override {
        static_cast<C&>(to).*member_ = remapped(static_cast<const C&>(from).*member_, remap);
    }

private:
    V B::*member_;
};

template <class R, class V, class B>
class MemberRecordField final : public RecordFieldInfo {
public:
    MemberRecordField(std::string name, V B::*member)
        : RecordFieldInfo(std::move(name), shape_of<V>()), member_(member) {}
    Value get(const void* record) const override {
        return to_value(static_cast<const R*>(record)->*member_);
    }
    bool set(void* record, const Value& value, std::string& error) const override {
        return from_value(value, static_cast<R*>(record)->*member_, error);
    }
    void copy(const void* from, void* to, const HandleRemap& remap) const override {
        static_cast<R*>(to)->*member_ = remapped(static_cast<const R*>(from)->*member_, remap);
    }

private:
    V B::*member_;
};

template <class A>
constexpr ArgKind arg_kind_of() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::boolean;
    else if constexpr (std::is_same_v<D, int> || std::is_same_v<D, int32_t>) return ArgKind::integer;
    else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) return ArgKind::real;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::text;
    else if constexpr (std::is_same_v<D, SceneObject*> || std::is_same_v<D, Handle<SceneObject>>)
        return ArgKind::object;
    else static_assert(sizeof(A) == 0, "operations take no argument or a bool, int, float, string or object");
}

template <class A>
std::decay_t<A> arg_from(const Value& v) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, SceneObject*>) {
        auto* h = std::get_if<Handle<SceneObject>>(&v.data);
        return h ? h->get() : nullptr;
    } else {
        D out{};
        std::string ignored;
        from_value(v, out, ignored);
        return out;
    }
}

/// `Fn` is a pointer to a member function of `C` or a base, const or not, returning `R`. An
/// operation that is a waiting routine (returns `Routine`) is started on the component.
template <class C, class Fn, class R, class... A>
class MemberOperation final : public OperationInfo {
public:
    MemberOperation(std::string name, Fn fn) : OperationInfo(std::move(name), arg_kind()), fn_(fn) {}
    void call(Component& target, const Value& arg) const override {
        C& c = static_cast<C&>(target);
        if constexpr (std::is_same_v<R, Routine>) c.start_routine(invoke(c, arg));
        else invoke(c, arg);
    }

private:
    R invoke(C& c, const Value& arg) const {
        if constexpr (sizeof...(A) == 0) return (void)arg, (c.*fn_)();
        else return (c.*fn_)(arg_from<A...>(arg));
    }
    static constexpr ArgKind arg_kind() {
        if constexpr (sizeof...(A) == 0) return ArgKind::none;
        else return arg_kind_of<A...>();
    }
    Fn fn_;
};

}  // namespace detail

/// The declaration of component type `C`, filled by `declare_type<C>(name)`.
template <class C>
class TypeDeclaration final : public TypeInfo {
public:
    explicit TypeDeclaration(std::string name) : TypeInfo(std::move(name)) {}

    /// A designer-set field, by the system's name. `V` picks the kind (see `FieldKind`).
    template <class V, class B>
        requires std::is_base_of_v<B, C>
    TypeDeclaration& field(std::string name, V B::*member) {
        fields_.push_back(std::make_unique<detail::MemberField<C, V, B>>(std::move(name), member));
        return *this;
    }
    /// A scene-bound operation with no argument or one.
    template <class B, class R, class... A>
        requires(std::is_base_of_v<B, C> && sizeof...(A) <= 1)
    TypeDeclaration& op(std::string name, R (B::*fn)(A...)) {
        operations_.push_back(
            std::make_unique<detail::MemberOperation<C, R (B::*)(A...), R, A...>>(std::move(name), fn));
        return *this;
    }
    template <class B, class R, class... A>
        requires(std::is_base_of_v<B, C> && sizeof...(A) <= 1)
    TypeDeclaration& op(std::string name, R (B::*fn)(A...) const) {
        operations_.push_back(std::make_unique<detail::MemberOperation<C, R (B::*)(A...) const, R, A...>>(
            std::move(name), fn));
        return *this;
    }
    /// Takes over the fields and operations already declared for base type `B`.
    template <class B>
        requires std::is_base_of_v<B, C>
    TypeDeclaration& inherit();

    std::unique_ptr<Component> create() const override {
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            return std::make_unique<C>();
        else return nullptr;
    }
    ComponentInfo info() const override { return component_info<C>(); }
    bool is_instance(const Component& c) const override {
        return dynamic_cast<const C*>(&c) != nullptr;
    }

private:
    template <class B>
    friend class TypeDeclaration;
};

/// Registers `C` under `name` and returns its declaration to fill. Registering a name twice
/// replaces the earlier declaration (tests re-register freely).
template <class C>
TypeDeclaration<C>& declare_type(std::string name) {
    auto decl = std::make_unique<TypeDeclaration<C>>(std::move(name));
    TypeDeclaration<C>& ref = *decl;
    registered_type<C> = &ref;
    TypeRegistry::instance().add(std::move(decl));
    return ref;
}

/// The declaration of record type `R`, filled by `declare_record<R>(name)`.
template <class R>
class RecordDeclaration final : public RecordInfo {
public:
    explicit RecordDeclaration(std::string name) : RecordInfo(std::move(name)) {}

    /// A designer-set field of the record, by the system's name.
    template <class V, class B>
        requires std::is_base_of_v<B, R>
    RecordDeclaration& field(std::string name, V B::*member) {
        fields_.push_back(
            std::make_unique<detail::MemberRecordField<R, V, B>>(std::move(name), member));
        return *this;
    }
};

/// Registers the plain struct `R` (default-constructible, copyable) as a record under `name`,
/// so component fields of type `R` or `std::vector<R>` can be set from files:
///
///     engine::declare_record<Objective>("Objective")
///         .field("type", &Objective::type)
///         .field("AsociatedObjects", &Objective::AsociatedObjects);
template <class R>
RecordDeclaration<R>& declare_record(std::string name) {
    static_assert(detail::kind_of<R>() == FieldKind::record, "a record is a plain copyable struct");
    auto decl = std::make_unique<RecordDeclaration<R>>(std::move(name));
    RecordDeclaration<R>& ref = *decl;
    registered_record<R> = &ref;
    TypeRegistry::instance().add_record(std::move(decl));
    return ref;
}

namespace detail {
/// A base type's field or operation, shared by a derived type's declaration.
template <class C, class B>
class InheritedField final : public FieldInfo {
public:
    explicit InheritedField(const FieldInfo& base)
        : FieldInfo(base.name(), base.shape()), base_(base) {}
    bool accepts(const Component& t) const override { return base_.accepts(t); }
    Value get(const Component& o) const override { return base_.get(o); }
    bool set(Component& o, const Value& v, std::string& e) const override { return base_.set(o, v, e); }
    void copy(const Component& f, Component& t, const HandleRemap& r) const override {
        base_.copy(f, t, r);
    }

private:
    const FieldInfo& base_;
};
class InheritedOperation final : public OperationInfo {
public:
    explicit InheritedOperation(const OperationInfo& base)
        : OperationInfo(base.name(), base.arg_kind()), base_(base) {}
    void call(Component& t, const Value& a) const override { base_.call(t, a); }

private:
    const OperationInfo& base_;
};
}  // namespace detail

template <class C>
template <class B>
    requires std::is_base_of_v<B, C>
TypeDeclaration<C>& TypeDeclaration<C>::inherit() {
    const ComponentType* base = registered_type<B>;
    auto* info = dynamic_cast<const TypeInfo*>(base);
    if (!info) {
        log::error(log::str("type ", name_, " inherits from a type that is not registered yet"));
        return *this;
    }
    // The base's entries cast the component to B, which every C is.
    for (const auto& f : info->fields())
        fields_.push_back(std::make_unique<detail::InheritedField<C, B>>(*f));
    for (const auto& o : info->operations())
        operations_.push_back(std::make_unique<detail::InheritedOperation>(*o));
    return *this;
}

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

}  // namespace engine
