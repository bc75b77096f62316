/*
 * Runs the bound calls on every enable, passing the component's own object along with them.
 */
#include "engine/ui/activation_event.hpp"

#include "engine/data/declare.hpp"

namespace engine {

void ActivationEvent::declare(Declaration<ActivationEvent>& type) { type.field("activated", &ActivationEvent::activated); }

void ActivationEvent::on_enable() { run_bindings(activated, object()); }

}  // namespace engine
