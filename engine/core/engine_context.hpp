#pragma once
#include "engine/core/handle.hpp"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class RoutineScheduler;

class ComponentType;

namespace detail {
class RoutineFramePool;
}  // namespace detail

/// Base of the state a higher layer keeps in the context (the data layer's type registry and
/// asset resolvers), so the context owns it without knowing its class.
class ContextPart {
public:
    virtual ~ContextPart() = default;
};

/// The engine's state that every world of one application shares: the handle slots, the pool of
/// routine frames, which scheduler is resuming a routine right now, the registered component
/// types and the parts of higher layers. The application makes one (app/, the test and benchmark
/// programs) before any world or component, and keeps it until the last of them is gone. While
/// it lives it is current on the thread that made it; a context made while another is current
/// stands in for it until it goes (they nest), and keeps its own registries apart from it.
class EngineContext {
public:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    /// The context current on this thread; stops the program with a message when there is none.
    static EngineContext& current();

    detail::SlotTable& slots() { return slots_; }
    detail::RoutineFramePool& routine_frames() { return *routine_frames_; }
    /// The scheduler whose routine runs on this thread now, or null between resumes.
    RoutineScheduler* resuming() const { return resuming_; }
    void set_resuming(RoutineScheduler* scheduler) { resuming_ = scheduler; }

    /// The type a C++ class was registered as in this context (`key` is its `detail::type_key`),
    /// or null.
    const ComponentType* registered_type(uint32_t key) const {
        return key < registered_.size() ? registered_[key] : nullptr;
    }
    void set_registered_type(uint32_t key, const ComponentType* type);

    /// This context's `P`, made on first use; it lives as long as the context. Used on the
    /// context's own thread only (a background task is handed what it needs).
    template <class P>
    P& part() {
        static_assert(std::is_base_of_v<ContextPart, P>, "a context part derives from ContextPart");
        static const uint32_t index = next_part_index();
        if (index >= parts_.size()) parts_.resize(index + 1);
        if (!parts_[index]) parts_[index] = std::make_unique<P>();
        return static_cast<P&>(*parts_[index]);
    }

private:
    static uint32_t next_part_index();

    detail::SlotTable slots_;
    std::unique_ptr<detail::RoutineFramePool> routine_frames_;
    RoutineScheduler* resuming_ = nullptr;
    EngineContext* previous_;
    std::vector<const ComponentType*> registered_;
    // Last: a part may refer to what the context holds above while it goes.
    std::vector<std::unique_ptr<ContextPart>> parts_;
};

}  // namespace engine
