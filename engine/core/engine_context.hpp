#pragma once
#include "engine/core/handle.hpp"

#include <memory>

namespace engine {

class RoutineScheduler;

namespace detail {
class RoutineFramePool;
}  // namespace detail

/// The engine's state that every world of one application shares: the handle slots and the pool
/// of routine frames, and which scheduler is resuming a routine right now. The application makes
/// one (app/, the test and benchmark programs) before any world or component, and keeps it until
/// the last of them is gone. While it lives it is current on the thread that made it; a context
/// made while another is current stands in for it until it goes (they nest).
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

private:
    detail::SlotTable slots_;
    std::unique_ptr<detail::RoutineFramePool> routine_frames_;
    RoutineScheduler* resuming_ = nullptr;
    EngineContext* previous_;
};

}  // namespace engine
