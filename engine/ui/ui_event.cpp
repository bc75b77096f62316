/*
 * Runs the calls bound to a widget event. run_bindings hands them one by one to run_one, which
 * finds the target, type, operation and component in turn, then has argument_for pick the value to
 * pass. A lookup that fails logs a warning and ends that call alone, so the calls after it still
 * run.
 */
#include "engine/ui/ui_event.hpp"

#include "engine/data/data.hpp"

namespace engine {

namespace {

// The event's value wins only when the binding asks for it and the event carries one; otherwise
// the fixed argument of the operation's kind is used. An event value of 2.7 reaches an integer
// operation as 2 and a boolean one as true.
Value argument_for(ArgKind kind, const OperationBinding& b, std::optional<float> event_value) {
    if (b.pass_event_value && event_value) {
        if (kind == ArgKind::integer) return Value{int32_t(*event_value)};
        if (kind == ArgKind::boolean) return Value{*event_value != 0.0f};
        return Value{*event_value};
    }
    switch (kind) {
        case ArgKind::none: return {};
        case ArgKind::boolean: return Value{b.bool_argument};
        case ArgKind::integer: return Value{b.int_argument};
        case ArgKind::real: return Value{b.float_argument};
        case ArgKind::text: return Value{b.text_argument};
        case ArgKind::object: return Value{b.object_argument};
    }
    return {};
}

// Destroyed components can still be in the list, so they are passed over. With two live matches,
// the first in component order is taken.
Component* component_of(const SceneObject& target, const TypeInfo& type) {
    for (const auto& c : target.components())
        if (!c->is_destroyed() && type.is_instance(*c)) return c.get();
    return nullptr;
}

void run_one(const OperationBinding& b, const SceneObject& widget, std::optional<float> value) {
    auto skip = [&](const std::string& why) {
        log::warn(log::str("\"", widget.name(), "\": bound call ", b.component, ".", b.operation,
                           " skipped: ", why));
    };
    // Resolved just before the call, so a target destroyed by an earlier call of the same event is
    // skipped here.
    SceneObject* target = b.target.get();
    if (!target) return skip("its target object is absent or destroyed");
    const TypeInfo* type = TypeRegistry::current().find(b.component);
    if (!type) return skip("no component type of that name");
    const OperationInfo* op = type->operation(b.operation);
    if (!op) return skip("the type has no such operation");
    Component* c = component_of(*target, *type);
    if (!c) return skip("\"" + target->name() + "\" has no such component");
    // The operation decides the argument kind, so fixed arguments of other kinds set in the
    // binding are ignored.
    op->call(*c, argument_for(op->arg_kind(), b, value));
}

}  // namespace

void run_bindings(const std::vector<OperationBinding>& bindings, const SceneObject& widget,
                  std::optional<float> event_value) {
    // A call may change the widget's bindings (or destroy it): run over a copy.
    const auto calls = bindings;
    for (const OperationBinding& b : calls) run_one(b, widget, event_value);
}

void OperationBinding::declare(RecordDeclaration<OperationBinding>& record) {
    record.field("target", &OperationBinding::target)
        .field("component", &OperationBinding::component)
        .field("operation", &OperationBinding::operation)
        .field("bool_argument", &OperationBinding::bool_argument)
        .field("int_argument", &OperationBinding::int_argument)
        .field("float_argument", &OperationBinding::float_argument)
        .field("text_argument", &OperationBinding::text_argument)
        .field("object_argument", &OperationBinding::object_argument)
        .field("pass_event_value", &OperationBinding::pass_event_value);
}

}  // namespace engine
