/*
 * Counts calls up to a target and runs the bindings on the call that reaches it, after which the
 * early return blocks further counts.
 */
#include "engine/ui/tally_event.hpp"

#include "engine/data/declare.hpp"

namespace engine {

void TallyEvent::declare(Declaration<TallyEvent>& type) {
    type.field("needed", &TallyEvent::needed)
        .field("counted", &TallyEvent::counted)
        .field("reached", &TallyEvent::reached)
        .op("Count", &TallyEvent::Count);
}

void TallyEvent::Count() {
    if (!enabled() || needed <= 0 || counted >= needed) return;
    if (++counted == needed) run_bindings(reached, object());
}

}  // namespace engine
