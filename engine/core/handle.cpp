#include "engine/core/handle.hpp"

namespace engine {

namespace detail {
SlotTable& slot_table() {
    static SlotTable table;
    return table;
}
}  // namespace detail

Tracked::Tracked() {
    auto& t = detail::slot_table();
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
    auto& t = detail::slot_table();
    auto& s = t.slots[slot_];
    s.target = nullptr;
    // A new generation makes every handle to this slot read as empty.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(slot_);
}

}  // namespace engine
