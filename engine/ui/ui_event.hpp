#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// A call a scene file binds to a widget event: the operation `operation` of the component of
/// registered type `component` on `target`. An operation that takes an argument gets the one of
/// the fixed arguments that matches its argument's kind, or, with `pass_event_value`, the
/// event's own value (a slider's new value).
struct OperationBinding {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(RecordDeclaration<OperationBinding>& record);

    Handle<SceneObject> target;
    std::string component;
    std::string operation;
    bool bool_argument = false;
    int32_t int_argument = 0;
    float float_argument = 0.0f;
    std::string text_argument;
    Handle<SceneObject> object_argument;
    bool pass_event_value = false;
};

/// Runs the bound calls of a widget event, in order. Calls whose target is gone, or whose
/// component or operation cannot be found, are skipped with a diagnostic line naming `widget`.
void run_bindings(const std::vector<OperationBinding>& bindings, const SceneObject& widget,
                  std::optional<float> event_value = std::nullopt);

/// Names one listener added by code, to remove it later.
struct ListenerId {
    uint32_t value = 0;
    friend bool operator==(const ListenerId&, const ListenerId&) = default;
};

/// The code listeners of a widget event (clicked, value changed), run in the order they were
/// added, after the event's scene-bound calls. A listener may add or remove listeners while the
/// event runs; the change applies from the next time it runs.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId listen(Listener listener) {
        const ListenerId id{++last_id_};
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    /// False when no listener has this id.
    bool unlisten(ListenerId id) {
        return std::erase_if(listeners_, [&](const Entry& e) { return e.id == id; }) > 0;
    }
    void clear_listeners() { listeners_.clear(); }
    std::size_t listener_count() const { return listeners_.size(); }

    void invoke(Args... args) const {
        // Listeners may edit the list (or destroy the widget), so run over a copy.
        const auto listeners = listeners_;
        for (const auto& e : listeners)
            if (e.listener) e.listener(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    uint32_t last_id_ = 0;
};

}  // namespace engine
