#include "engine/core/engine_context.hpp"

#include "engine/core/routine_frame_pool.hpp"

#include <atomic>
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
    // Parts first, while the context is still current: their destructors may release handles.
    parts_.clear();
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

namespace engine {

void EngineContext::set_registered_type(uint32_t key, const ComponentType* type) {
    if (key >= registered_.size()) registered_.resize(key + 1, nullptr);
    registered_[key] = type;
}

uint32_t EngineContext::next_part_index() {
    static std::atomic<uint32_t> next{0};
    return next++;
}

namespace detail {

uint32_t next_type_key() {
    // Keys only number C++ classes; what a key stands for is kept per context.
    static std::atomic<uint32_t> next{0};
    return next++;
}

const ComponentType* registered_type_at(uint32_t key) {
    return EngineContext::current().registered_type(key);
}

void set_registered_type_at(uint32_t key, const ComponentType* type) {
    EngineContext::current().set_registered_type(key, type);
}

}  // namespace detail
}  // namespace engine
