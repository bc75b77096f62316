#pragma once
/// What a component type includes to declare itself: its designer-set fields, with the limits the
/// validator checks, and its scene-bound operations, under the system's names. The declaration is
/// one static function beside the class, in the class's own .cpp; the module only lists the type.
///
///     // Gun.hpp
///     class Gun : public engine::Component {
///     public:
///         static void declare(engine::Declaration<Gun>& type);
///         ...
///     };
///     // Gun.cpp
///     void Gun::declare(engine::Declaration<Gun>& type) {
///         type.field("ZoomFOVLists", &Gun::ZoomFOVLists, engine::not_empty())
///             .field("bulletPrefab", &Gun::bulletPrefab)        // engine::TemplateRef
///             .field("ReloadTime", &Gun::ReloadTime, engine::non_negative())
///             .op("Reload", &Gun::Reload)
///             .op("ApplyDamage", &Gun::ApplyDamage)             // one float argument
///             .check([](const Gun& gun, engine::CheckReport& report) { ... });
///     }
///     // weapon_types.cpp, the module's list of types
///     engine::register_type<Gun>("Gun");
///
/// Records (plain structs filled by designers, like an objective) declare themselves the same way
/// and are listed with `register_record`.
///
/// That one declaration serves scene loading, template copies, operations called by name (buttons,
/// animation events, scheduled calls, "ApplyDamage"), the validator (limits and checks) and
/// diagnostic dumps. The value
/// machinery that reads and writes fields lives behind this header, in the data layer.

#include "engine/core/core.hpp"
#include "engine/data/asset_kind.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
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

/// Field kinds as they appear in files. A record is a plain struct registered with
/// `register_record` (a designer-filled entry of a list, like an objective).
enum class FieldKind {
    boolean, integer, real, text, vec2, vec3, color, rotation,
    object, component, template_object, asset, list, record
};

/// What the validator checks on a field after a load: numbers (and each number of a list) within
/// `min` and `max`; lists and texts not empty when `not_empty`. A held limit is never reported:
/// a number set outside it is moved to the nearest bound (not a number: to `min`).
struct FieldLimits {
    std::optional<double> min;
    std::optional<double> max;
    bool not_empty = false;
    bool held = false;

    bool any() const { return min || max || not_empty; }
    /// The same bounds, applied to every value set instead of reported.
    constexpr FieldLimits hold() const {
        FieldLimits out = *this;
        out.held = true;
        return out;
    }
};
/// Both limits (`at_least(1) | not_empty()`); bounds of `b` win where both set one.
constexpr FieldLimits operator|(FieldLimits a, const FieldLimits& b) {
    if (b.min) a.min = b.min;
    if (b.max) a.max = b.max;
    a.not_empty = a.not_empty || b.not_empty;
    a.held = a.held || b.held;
    return a;
}
/// Numbers of at least `min`.
constexpr FieldLimits at_least(double min) {
    FieldLimits out;
    out.min = min;
    return out;
}
/// Numbers of at least 0.
constexpr FieldLimits non_negative() { return at_least(0.0); }
/// Numbers from `min` to `max`, both included.
constexpr FieldLimits in_range(double min, double max) {
    FieldLimits out;
    out.min = min;
    out.max = max;
    return out;
}
/// A list or text with at least one element (lists may be empty unless they say this).
constexpr FieldLimits not_empty() {
    FieldLimits out;
    out.not_empty = true;
    return out;
}

struct Value;
class CheckReport;
class RecordInfo;
class TypeInfo;
class TypeRegistry;
template <class C>
class Declaration;

/// How the data layer reaches a C++ value of one type without knowing the type: a table of
/// functions per type, filled for the kind of the type only (see `shape_of<V>()`).
struct ValueOps {
    void* (*make)() = nullptr;
    void (*destroy)(void*) = nullptr;
    void (*copy)(void* to, const void* from) = nullptr;
    void (*move)(void* to, void* from) = nullptr;
    // Integers (int, int32_t, enums) and reals (float, double).
    int32_t (*get_integer)(const void*) = nullptr;
    void (*set_integer)(void*, int32_t) = nullptr;
    double (*get_real)(const void*) = nullptr;
    void (*set_real)(void*, double) = nullptr;
    // Component handles: `set_component` is false for a target of the wrong type.
    Component* (*get_component)(const void*) = nullptr;
    bool (*set_component)(void*, Component*) = nullptr;
    void (*remap_component)(void*, const HandleRemap&) = nullptr;
    // Assets: the name, and the resolved asset of C++ type `asset_type`.
    std::string* (*asset_name)(void*) = nullptr;
    void (*set_asset)(void*, std::shared_ptr<void>) = nullptr;
    const std::type_info* asset_type = nullptr;
    // Lists.
    std::size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;
};

/// The full shape of a field's values: its kind, and what the kind needs to read a file value
/// (the element's shape of a list, the declaration of a record, the target type of a component
/// handle, the kind of an asset). One static instance per C++ type (`shape_of<V>()`).
struct ValueShape {
    FieldKind kind = FieldKind::integer;
    AssetKind asset_kind = AssetKind::material;
    /// For lists: the elements' shape.
    const ValueShape* element = nullptr;
    /// For records: the record's `detail::type_key`, under which a registry keeps its declaration.
    uint32_t record_key = 0;
    /// For component handles: whether a component can be the target.
    bool (*accepts)(const Component&) = nullptr;
    /// False when no value of this shape can hold a handle (nothing to remap in a copy).
    bool holds_handles = false;
    const ValueOps* ops = nullptr;

    /// For records: the declaration in `types` (null until `register_record` ran there).
    const RecordInfo* record_info(const TypeRegistry& types) const;
    /// The same in the current engine context's registry (on the game thread).
    const RecordInfo* record_info() const;
    bool accepts_component(const Component& c) const { return !accepts || accepts(c); }
};

/// A check of one loaded component that reports what field limits cannot say (a grid that draws
/// nothing, a list whose entries contradict each other); see `Declaration::check`.
using ComponentCheck = std::function<void(const Component&, CheckReport&)>;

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
    else if constexpr (IsVector<V>::value) {
        static_assert(!std::is_same_v<V, std::vector<bool>>, "a list of booleans has no element storage");
        return FieldKind::list;
    } else if constexpr (std::is_class_v<V> && std::is_default_constructible_v<V> &&
                         std::is_copy_assignable_v<V>)
        return FieldKind::record;
    else static_assert(sizeof(V) == 0, "this C++ type is not a designer-set field kind");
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
ValueOps make_ops() {
    ValueOps o;
    o.make = [] { return static_cast<void*>(new V{}); };
    o.destroy = [](void* p) { delete static_cast<V*>(p); };
    o.copy = [](void* to, const void* from) { *static_cast<V*>(to) = *static_cast<const V*>(from); };
    o.move = [](void* to, void* from) { *static_cast<V*>(to) = std::move(*static_cast<V*>(from)); };
    constexpr FieldKind kind = kind_of<V>();
    if constexpr (kind == FieldKind::integer) {
        o.get_integer = [](const void* p) { return int32_t(*static_cast<const V*>(p)); };
        o.set_integer = [](void* p, int32_t v) { *static_cast<V*>(p) = V(v); };
    } else if constexpr (kind == FieldKind::real) {
        o.get_real = [](const void* p) { return double(*static_cast<const V*>(p)); };
        o.set_real = [](void* p, double v) { *static_cast<V*>(p) = V(v); };
    } else if constexpr (kind == FieldKind::component) {
        using Target = typename IsHandle<V>::target;
        o.get_component = [](const void* p) -> Component* { return static_cast<const V*>(p)->get(); };
        o.set_component = [](void* p, Component* c) {
            if (!c) return *static_cast<V*>(p) = {}, true;
            auto* target = dynamic_cast<Target*>(c);
            if (!target) return false;
            return *static_cast<V*>(p) = V(target), true;
        };
        o.remap_component = [](void* p, const HandleRemap& remap) {
            *static_cast<V*>(p) = remap(*static_cast<V*>(p));
        };
    } else if constexpr (kind == FieldKind::asset) {
        o.asset_name = [](void* p) { return &static_cast<V*>(p)->name; };
        o.set_asset = [](void* p, std::shared_ptr<void> asset) {
            static_cast<V*>(p)->asset = std::static_pointer_cast<typename IsAssetRef<V>::asset>(std::move(asset));
        };
        o.asset_type = &typeid(typename IsAssetRef<V>::asset);
    } else if constexpr (kind == FieldKind::list) {
        o.size = [](const void* p) { return static_cast<const V*>(p)->size(); };
        o.resize = [](void* p, std::size_t n) { static_cast<V*>(p)->resize(n); };
        o.at = [](void* p, std::size_t i) { return static_cast<void*>(&(*static_cast<V*>(p))[i]); };
    }
    return o;
}

template <class V>
ValueShape make_shape() {
    static const ValueOps ops = make_ops<V>();
    ValueShape s;
    s.kind = kind_of<V>();
    s.ops = &ops;
    if constexpr (IsAssetRef<V>::value) {
        s.asset_kind = V::kind;
    } else if constexpr (IsVector<V>::value) {
        s.element = &shape_of<typename IsVector<V>::element>();
        s.asset_kind = s.element->asset_kind;
        s.holds_handles = s.element->holds_handles;
    } else if constexpr (IsHandle<V>::value) {
        if constexpr (!std::is_same_v<V, Handle<SceneObject>>)
            s.accepts = &accepts_target<typename IsHandle<V>::target>;
        s.holds_handles = true;
    } else if constexpr (std::is_same_v<V, TemplateRef>) {
        s.holds_handles = true;
    } else if constexpr (kind_of<V>() == FieldKind::record) {
        s.record_key = type_key<V>();
        s.holds_handles = true;  // known only once the record is declared
    }
    return s;
}

template <class V>
const ValueShape& shape_of() {
    static const ValueShape shape = make_shape<V>();
    return shape;
}

/// Where a field lives in its owner (a component, or a record).
class MemberAccess {
public:
    virtual ~MemberAccess() = default;
    virtual void* address(void* owner) const = 0;
};

/// A member of component `C` (declared in `C` or its base `B`); owners are `Component*`.
template <class C, class V, class B>
class ComponentMember final : public MemberAccess {
public:
    explicit ComponentMember(V B::*member) : member_(member) {}
    void* address(void* owner) const override {
        return &(static_cast<C*>(static_cast<Component*>(owner))->*member_);
    }

private:
    V B::*member_;
};

/// A member of record `R` (declared in `R` or its base `B`); owners are `R*`.
template <class R, class V, class B>
class RecordMember final : public MemberAccess {
public:
    explicit RecordMember(V B::*member) : member_(member) {}
    void* address(void* owner) const override { return &(static_cast<R*>(owner)->*member_); }

private:
    V B::*member_;
};

/// Operation arguments as the operation's parameter takes them.
bool arg_boolean(const Value& v);
int32_t arg_integer(const Value& v);
double arg_real(const Value& v);
std::string arg_text(const Value& v);
Handle<SceneObject> arg_object(const Value& v);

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
    constexpr ArgKind kind = arg_kind_of<A>();
    if constexpr (kind == ArgKind::boolean) return arg_boolean(v);
    else if constexpr (kind == ArgKind::integer) return D(arg_integer(v));
    else if constexpr (kind == ArgKind::real) return D(arg_real(v));
    else if constexpr (kind == ArgKind::text) return arg_text(v);
    else if constexpr (std::is_same_v<D, SceneObject*>) return arg_object(v).get();
    else return arg_object(v);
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

/// What the registry needs to make and recognise components of one C++ type.
struct TypeMaker {
    std::unique_ptr<Component> (*create)() = nullptr;
    bool (*is_instance)(const Component&) = nullptr;
    uint8_t hooks = 0;
    int creation_order = 0;
};

template <class C>
TypeMaker type_maker() {
    TypeMaker m;
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
        m.create = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
    else m.create = [] { return std::unique_ptr<Component>(); };
    m.is_instance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    const ComponentInfo info = component_info<C>();
    m.hooks = info.hooks;
    m.creation_order = info.creation_order;
    return m;
}

/// Registers a new declaration of `name` in the current context (replacing an earlier one),
/// records it as what the class of `key` is registered as and returns it to fill.
TypeInfo& add_type(std::string name, const TypeMaker& maker, uint32_t key);
void add_field(TypeInfo& type, std::string name, const ValueShape& shape,
               std::shared_ptr<const MemberAccess> access, const FieldLimits& limits);
void add_operation(TypeInfo& type, std::unique_ptr<OperationInfo> operation);
void add_check(TypeInfo& type, ComponentCheck check);
/// The same for a record type whose class has `key`.
RecordInfo& add_record(std::string name, uint32_t key);
void add_record_field(RecordInfo& record, std::string name, const ValueShape& shape,
                      std::shared_ptr<const MemberAccess> access, const FieldLimits& limits);

template <class C>
concept DeclaresItself = requires(Declaration<C>& d) { C::declare(d); };

}  // namespace detail

/// The declaration of component type `C` being filled: a type's static `declare` function
/// receives one. Entries name members of `C` or of its bases.
template <class C>
class Declaration {
public:
    explicit Declaration(TypeInfo& type) : type_(type) {}

    /// A designer-set field, by the system's name. `V` picks the kind (see `FieldKind`).
    template <class V, class B>
        requires std::is_base_of_v<B, C>
    Declaration& field(std::string name, V B::*member, const FieldLimits& limits = {}) {
        detail::add_field(type_, std::move(name), detail::shape_of<V>(),
                          std::make_shared<detail::ComponentMember<C, V, B>>(member), limits);
        return *this;
    }
    /// A scene-bound operation with no argument or one.
    template <class B, class R, class... A>
        requires(std::is_base_of_v<B, C> && sizeof...(A) <= 1)
    Declaration& op(std::string name, R (B::*fn)(A...)) {
        detail::add_operation(
            type_, std::make_unique<detail::MemberOperation<C, R (B::*)(A...), R, A...>>(std::move(name), fn));
        return *this;
    }
    template <class B, class R, class... A>
        requires(std::is_base_of_v<B, C> && sizeof...(A) <= 1)
    Declaration& op(std::string name, R (B::*fn)(A...) const) {
        detail::add_operation(type_, std::make_unique<detail::MemberOperation<C, R (B::*)(A...) const, R, A...>>(
                                         std::move(name), fn));
        return *this;
    }
    /// A check that every load and `sniper validate` run on each component of this type (and of
    /// types that inherit this declaration), after all fields of the file are set and before
    /// any component is created. `check` is called as `check(const C&, CheckReport&)`.
    template <class F>
        requires std::is_invocable_v<const F&, const C&, CheckReport&>
    Declaration& check(F check) {
        detail::add_check(type_, [check = std::move(check)](const Component& c, CheckReport& report) {
            check(static_cast<const C&>(c), report);
        });
        return *this;
    }
    /// Takes the fields, operations and checks of base type `B` (its own `declare`) first; the
    /// base need not be registered.
    template <class B>
        requires(std::is_base_of_v<B, C> && detail::DeclaresItself<B>)
    Declaration& inherit() {
        Declaration<B> base(type_);
        B::declare(base);
        return *this;
    }

private:
    TypeInfo& type_;
};

/// Registers `C` under `name` in the current engine context, declared by its static `declare`
/// function, and returns its type. Registering a name again replaces the earlier declaration
/// (tests re-register freely); another context's registrations are its own.
template <class C>
    requires detail::DeclaresItself<C>
const ComponentType& register_type(std::string name) {
    TypeInfo& type = detail::add_type(std::move(name), detail::type_maker<C>(), detail::type_key<C>());
    Declaration<C> declaration(type);
    C::declare(declaration);
    return *registered_type<C>();
}

/// The declaration of record type `R` being filled.
template <class R>
class RecordDeclaration {
public:
    explicit RecordDeclaration(RecordInfo& record) : record_(record) {}

    /// A designer-set field of the record, by the system's name.
    template <class V, class B>
        requires std::is_base_of_v<B, R>
    RecordDeclaration& field(std::string name, V B::*member, const FieldLimits& limits = {}) {
        detail::add_record_field(record_, std::move(name), detail::shape_of<V>(),
                                 std::make_shared<detail::RecordMember<R, V, B>>(member), limits);
        return *this;
    }

private:
    RecordInfo& record_;
};

/// Registers the plain struct `R` (default-constructible, copyable) as a record under `name`,
/// declared by its static `declare` function, so component fields of type `R` or
/// `std::vector<R>` can be set from files. Registering a name again replaces the declaration.
///
///     struct Objective {
///         static void declare(engine::RecordDeclaration<Objective>& record);
///         ...
///     };
template <class R>
    requires requires(RecordDeclaration<R>& d) { R::declare(d); }
void register_record(std::string name) {
    static_assert(detail::kind_of<R>() == FieldKind::record, "a record is a plain copyable struct");
    RecordInfo& record = detail::add_record(std::move(name), detail::type_key<R>());
    RecordDeclaration<R> declaration(record);
    R::declare(declaration);
}

}  // namespace engine
