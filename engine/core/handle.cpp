#include "engine/core/handle.hpp"

#include "engine/core/engine_context.hpp"

namespace engine {

Tracked::Tracked() {
    auto& t = EngineContext::current().slots();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot_].target = this;
    generation_ = t.slots[slot_].generation;
}

Tracked::~Tracked() {
    // Gone with its context: nothing is left that could read the slot.
    if (!detail::t_slot_table) return;
    auto& s = detail::t_slot_table->slots[slot_];
    s.target = nullptr;
    // A new generation makes every handle to this slot read as empty.
    if (++s.generation == 0) s.generation = 1;
    detail::t_slot_table->free.push_back(slot_);
}

}  // namespace engine
