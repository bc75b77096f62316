#include "engine/core/engine_context.hpp"

#include "engine/core/routine_frame_pool.hpp"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
thread_local EngineContext* t_current = nullptr;
}  // namespace

EngineContext::EngineContext()
    : routine_frames_(std::make_unique<detail::RoutineFramePool>()), previous_(t_current) {
    t_current = this;
    detail::t_slot_table = &slots_;
}

EngineContext::~EngineContext() {
    t_current = previous_;
    detail::t_slot_table = previous_ ? &previous_->slots_ : nullptr;
}

EngineContext& EngineContext::current() {
    if (!t_current) {
        // Not a log line: the log may itself be unusable this early, and this is a wiring fault.
        std::fputs("engine: no engine context on this thread; the program must make one first\n",
                   stderr);
        std::abort();
    }
    return *t_current;
}

}  // namespace engine
