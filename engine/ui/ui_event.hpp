#pragma once
#include "engine/core/core.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// The fixed argument a scene passes with a bound operation (a button that passes itself).
using BindingArgument =
    std::variant<bool, int32_t, float, std::string, Handle<SceneObject>, Handle<Component>>;

/// A scene-bound call as the scene file states it: operation `operation` of the component of
/// type `component_type` on `target`, with an optional fixed argument. The data layer resolves
/// it into a bound listener of the event.
struct OperationBinding {
    Handle<SceneObject> target;
    std::string component_type;
    std::string operation;
    std::optional<BindingArgument> argument;
};

/// Names one listener added by code, to remove it later.
struct ListenerId {
    uint32_t value = 0;
    friend bool operator==(const ListenerId&, const ListenerId&) = default;
};

/// A widget event (clicked, value changed). Bound listeners (from the scene's bindings) run
/// first, in binding order, then code listeners in the order they were added. A listener may
/// add or remove listeners while the event runs; the change applies from the next invocation.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Designer-set bindings, kept for diagnostics and for the data layer to resolve.
    std::vector<OperationBinding> bindings;

    ListenerId add_listener(Listener listener) {
        const ListenerId id{++last_id_};
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    /// False when no listener has this id.
    bool remove_listener(ListenerId id) {
        return std::erase_if(listeners_, [&](const Entry& e) { return e.id == id; }) > 0;
    }
    /// Removes the code listeners; bound listeners stay, as the scene made them.
    void remove_all_listeners() { listeners_.clear(); }
    std::size_t listener_count() const { return listeners_.size(); }

    /// Used by the data layer for the resolved bindings.
    void add_bound_listener(Listener listener) { bound_.push_back(std::move(listener)); }
    std::size_t bound_listener_count() const { return bound_.size(); }
    void clear_bound_listeners() { bound_.clear(); }

    void invoke(Args... args) const {
        // Listeners may edit the lists (or destroy the widget), so run over copies.
        const auto bound = bound_;
        const auto listeners = listeners_;
        for (const auto& f : bound)
            if (f) f(args...);
        for (const auto& e : listeners)
            if (e.listener) e.listener(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Listener> bound_;
    std::vector<Entry> listeners_;
    uint32_t last_id_ = 0;
};

}  // namespace engine
