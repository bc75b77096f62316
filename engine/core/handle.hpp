#pragma once
/// Generation-checked handles: a handle to a scene object or component reads as empty once its
/// target has been destroyed, so nothing that can die is ever kept as a raw pointer across frames.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Tracked;

namespace detail {
struct Slot {
    Tracked* target = nullptr;
    uint32_t generation = 1;
};
/// Every live scene object and component owns one slot. The engine context owns the table; the
/// game runs on one thread, so it is a plain vector.
struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out: it is the empty handle
    std::vector<uint32_t> free;
};
/// The current engine context's table, kept beside it so that reading a handle is one load away;
/// null while no context lives on this thread.
inline constinit thread_local SlotTable* t_slot_table = nullptr;
inline Tracked* resolve_slot(uint32_t index, uint32_t generation) {
    const SlotTable* t = t_slot_table;
    if (index == 0 || !t || index >= t->slots.size()) return nullptr;
    const Slot& s = t->slots[index];
    return s.generation == generation ? s.target : nullptr;
}
}  // namespace detail

/// Base of everything a handle can point at. Not copyable: identity is the slot.
class Tracked {
public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    uint32_t slot_index() const { return slot_; }
    uint32_t slot_generation() const { return generation_; }

private:
    uint32_t slot_;
    uint32_t generation_;
};

/// A reference to a `T` that becomes empty when the target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {
        if (target) {
            index_ = target->slot_index();
            generation_ = target->slot_generation();
        }
    }
    Handle(T& target) : Handle(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    /// The target, or null when it is absent or destroyed.
    T* get() const { return static_cast<T*>(detail::resolve_slot(index_, generation_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// True when the handle was ever set, even if its target is gone since.
    bool was_set() const { return index_ != 0; }
    uint32_t index() const { return index_; }
    uint32_t generation() const { return generation_; }

    friend bool operator==(const Handle& a, const Handle& b) {
        return a.index_ == b.index_ && a.generation_ == b.generation_;
    }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

/// Narrows a handle to a derived type; empty when the target is not a `To`.
template <class To, class From>
Handle<To> handle_cast(const Handle<From>& h) {
    return Handle<To>(dynamic_cast<To*>(h.get()));
}

}  // namespace engine
