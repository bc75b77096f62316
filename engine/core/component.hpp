#pragma once
#include "engine/core/handle.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Collider;
class Component;
class ComponentType;
class Random;
class Scene;
class SceneObject;
class Transform;
class TypeInfo;
class World;

/// The per-frame hooks a component type overrides; it is listed for those hooks only.
enum HookBits : uint8_t {
    hook_physics_step = 1 << 0,
    hook_frame = 1 << 1,
    hook_late_frame = 1 << 2,
    hook_overlay = 1 << 3,
    hook_trigger = 1 << 4,
};

/// A type's per-frame hooks called by the type's own name, so the frame loops reach the
/// override without reading the component's vtable. Null where the type keeps the base's.
struct HookCalls {
    void (*physics_step)(Component&) = nullptr;
    void (*frame)(Component&) = nullptr;
    void (*late_frame)(Component&) = nullptr;
    void (*overlay)(Component&) = nullptr;
};

/// How a component joins the world: its hooks, its creation order and its type.
struct ComponentInfo {
    uint8_t hooks = 0;
    /// Lower is created first within one batch (a scene load or a template copy); 0 is scene order.
    int creation_order = 0;
    const ComponentType* type = nullptr;
    /// The class the hook calls were made for; a component of another class gets virtual calls.
    const std::type_info* exact = nullptr;
    const HookCalls* calls = nullptr;
};

/// Maps handles that point into a template to the matching parts of its copy; anything else
/// passes through unchanged (a copy keeps its references to the outside world).
class HandleRemap {
public:
    virtual ~HandleRemap() = default;
    virtual Tracked* find(const Tracked* original) const = 0;

    template <class T>
    Handle<T> operator()(const Handle<T>& h) const {
        T* target = h.get();
        if (!target) return h;
        Tracked* mapped = find(target);
        return mapped ? Handle<T>(dynamic_cast<T*>(mapped)) : h;
    }
};

/// What the engine knows of a component class beyond C++: its registered name and how to make
/// and copy one. The data layer implements it from the type's field declaration.
class ComponentType {
public:
    virtual ~ComponentType() = default;
    virtual std::string_view name() const = 0;
    virtual std::unique_ptr<Component> create() const = 0;
    /// Hooks and creation order of the type, for components made through `create`.
    virtual ComponentInfo info() const = 0;
    /// Copies the designer-set fields of `from` onto `to`, remapping template-internal handles.
    virtual void copy(const Component& from, Component& to, const HandleRemap& remap) const = 0;
    /// The data layer's declaration of the type (its fields and operations), or null for a type
    /// made another way; a plain read, so calls by name cost no cast.
    const TypeInfo* declaration() const { return declaration_; }

protected:
    const TypeInfo* declaration_ = nullptr;
};

namespace detail {
uint32_t next_type_key();
const ComponentType* registered_type_at(uint32_t key);
void set_registered_type_at(uint32_t key, const ComponentType* type);

/// A number for the C++ class `T`, the same in every context of the process; what it stands for
/// (a registered type, a record's declaration) is kept per context.
template <class T>
uint32_t type_key() {
    static const uint32_t key = next_type_key();
    return key;
}
}  // namespace detail

/// The type `T` was registered as in the current engine context (null when it was not); lets
/// `add<T>()` and template copies know the type without a lookup by name.
template <class T>
const ComponentType* registered_type() {
    return detail::registered_type_at(detail::type_key<T>());
}
/// Records `type` as what `T` is registered as in the current engine context (the type registry
/// does this; a test may stand in for it).
template <class T>
void set_registered_type(const ComponentType* type) {
    detail::set_registered_type_at(detail::type_key<T>(), type);
}

/// Where a component is in its life. Only the world moves it on, in one place.
enum class LifeStage : uint8_t {
    made,               // attached; its object has not been active in play yet
    awaiting_creation,  // its object became active inside an open creation batch
    created,            // `on_create` ran; not yet enabled on an active object
    awaiting_start,     // enabled on an active object; `on_start` runs in the next start pass
    started,            // `on_start` ran: it takes part in the frame while enabled
    being_destroyed,    // its `on_destroy` is running
    gone,               // destroyed (hooks done, or never created); freed at the end of the frame
};

/// Base of every behaviour attached to a scene object. Hooks are named after the moment they
/// run; the world calls a per-frame hook only on types that override it.
class Component : public Tracked {
public:
    Component() = default;
    ~Component() override;

    /// First time the object is active in the hierarchy (once).
    virtual void on_create() {}
    /// Each time the component becomes enabled on an active object.
    virtual void on_enable() {}
    /// Once, before the component's first step.
    virtual void on_start() {}
    /// Each physics step, before the physics world steps.
    virtual void on_physics_step() {}
    /// Each frame.
    virtual void on_frame() {}
    /// Each frame, after routines and scheduled calls.
    virtual void on_late_frame() {}
    /// Immediate-mode drawing pass.
    virtual void on_overlay() {}
    /// Each time the component stops being enabled on an active object.
    virtual void on_disable() {}
    /// Once, when destroyed (only if it was created).
    virtual void on_destroy() {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    Scene& scene() const;
    const Time& time() const;
    Random& random() const;

    LifeStage life_stage() const { return stage_; }
    /// `on_create` ran and the component is not yet being destroyed.
    bool is_created() const {
        return stage_ == LifeStage::created || stage_ == LifeStage::awaiting_start ||
               stage_ == LifeStage::started;
    }

    /// The component's own flag; it takes part only while its object is active as well.
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    /// Enabled, created, and on an object active in the hierarchy: between `on_enable` and
    /// `on_disable`.
    bool is_active_and_enabled() const { return active_and_enabled_; }
    /// Destruction of the component or of its object was asked for and has not happened yet (it
    /// happens at the end of the frame).
    bool destroy_pending() const;
    /// Destruction of the component itself was asked for, or it is gone: lookups no longer find
    /// it. (Components of an object that is to be destroyed are found until it goes.)
    bool is_destroyed() const { return destroy_asked_; }
    const ComponentType* type() const { return info_.type; }
    const ComponentInfo& info() const { return info_; }

    /// Runs `action` after `delay` seconds of `clock`, in the routine phase of a later frame
    /// (never the frame it is scheduled in). Dropped if this component is destroyed first; kept
    /// while its object is inactive. `name` lets `cancel_scheduled` and `is_scheduled` find it.
    void schedule(double delay, std::function<void()> action, Clock clock = Clock::game,
                  std::string name = {});
    /// Cancels pending calls with this name, or all of this component's when `name` is empty.
    void cancel_scheduled(std::string_view name = {});
    /// Whether a call with this name (any call when `name` is empty) is pending; it answers for
    /// exactly the calls that `cancel_scheduled` with the same name would cancel.
    bool is_scheduled(std::string_view name = {}) const;

    /// Starts a waiting routine owned by this component; refused (with a diagnostic line) while
    /// the object is inactive.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();

private:
    friend class SceneObject;
    friend class World;
    // Keeps the lists of the component's routines and calls; it never touches the stage.
    friend class RoutineScheduler;
    // First, beside the object's vtable pointer: the frame's hook loops read these on every
    // component, and one cache line per component is all they should cost.
    LifeStage stage_ = LifeStage::made;
    bool enabled_ = true;
    bool active_and_enabled_ = false;
    bool destroy_asked_ = false;
    SceneObject* object_ = nullptr;
    ComponentInfo info_;
    std::vector<RoutineId> routines_;
    std::vector<RoutineId> calls_;
};

namespace detail {
template <class T>
constexpr uint8_t hooks_of() {
    uint8_t bits = 0;
    if (!std::is_same_v<decltype(&T::on_physics_step), decltype(&Component::on_physics_step)>)
        bits |= hook_physics_step;
    if (!std::is_same_v<decltype(&T::on_frame), decltype(&Component::on_frame)>) bits |= hook_frame;
    if (!std::is_same_v<decltype(&T::on_late_frame), decltype(&Component::on_late_frame)>)
        bits |= hook_late_frame;
    if (!std::is_same_v<decltype(&T::on_overlay), decltype(&Component::on_overlay)>)
        bits |= hook_overlay;
    if (!std::is_same_v<decltype(&T::on_trigger_enter), decltype(&Component::on_trigger_enter)> ||
        !std::is_same_v<decltype(&T::on_trigger_exit), decltype(&Component::on_trigger_exit)>)
        bits |= hook_trigger;
    return bits;
}

template <class T>
concept HasCreationOrder = requires { T::creation_order; };

// Qualified calls: `T`'s own override, bound at compile time.
template <class T>
void call_physics_step(Component& c) { static_cast<T&>(c).T::on_physics_step(); }
template <class T>
void call_frame(Component& c) { static_cast<T&>(c).T::on_frame(); }
template <class T>
void call_late_frame(Component& c) { static_cast<T&>(c).T::on_late_frame(); }
template <class T>
void call_overlay(Component& c) { static_cast<T&>(c).T::on_overlay(); }

template <class T>
inline constexpr HookCalls hook_calls_of{
    .physics_step = hooks_of<T>() & hook_physics_step ? &call_physics_step<T> : nullptr,
    .frame = hooks_of<T>() & hook_frame ? &call_frame<T> : nullptr,
    .late_frame = hooks_of<T>() & hook_late_frame ? &call_late_frame<T> : nullptr,
    .overlay = hooks_of<T>() & hook_overlay ? &call_overlay<T> : nullptr,
};
}  // namespace detail

/// The engine's view of `T`: its overridden hooks, its creation order (a type declares an
/// earlier one with `static constexpr int creation_order = -100;`) and its registered type.
template <class T>
ComponentInfo component_info() {
    ComponentInfo info;
    info.hooks = detail::hooks_of<T>();
    if constexpr (detail::HasCreationOrder<T>) info.creation_order = T::creation_order;
    info.type = registered_type<T>();
    info.exact = &typeid(T);
    info.calls = &detail::hook_calls_of<T>;
    return info;
}

}  // namespace engine
