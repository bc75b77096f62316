#pragma once
/// Waiting routines: C++20 coroutines owned by a component. A routine runs until its first wait
/// as soon as it is started, then resumes in the frame's routine phase when what it waits for
/// has come: the next frame, game seconds, real seconds, a condition, an asynchronous operation
/// or another routine. It ends when its component's object becomes inactive or is destroyed.
///
///     engine::Routine Gun::GunParts() {
///         co_await engine::seconds(0.5);       // game time: stretches in slow motion
///         co_await engine::real_seconds(1.0);  // real time
///         co_await engine::next_frame();
///     }

#include "engine/core/time.hpp"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

/// Names one started routine; stays valid (and reads as not running) after the routine ends.
struct RoutineId {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(const RoutineId&, const RoutineId&) = default;
};

/// Something that completes later (a background scene load, a web request). Polled once per
/// frame by the routines that wait for it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool is_done() const = 0;
    /// 0..1; 1 once done.
    virtual float progress() const { return is_done() ? 1.0f : 0.0f; }
};

struct NextFrame {};
struct WaitSeconds {
    double seconds;
    Clock clock;
};
struct WaitUntil {
    std::function<bool()> condition;
};

/// Resumes in the next frame's routine phase.
inline NextFrame next_frame() { return {}; }
/// Resumes once `s` seconds of game time have passed (they stretch under slow motion).
inline WaitSeconds seconds(double s) { return {s, Clock::game}; }
/// Resumes once `s` real seconds have passed, whatever the time scale.
inline WaitSeconds real_seconds(double s) { return {s, Clock::real}; }
/// Resumes in the first routine phase in which `condition` holds (at once if it holds now).
inline WaitUntil until(std::function<bool()> condition) { return {std::move(condition)}; }

/// The return type of a waiting routine. Hand it to `Component::start_routine`.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    /// Where a suspended routine waits; a stopped routine's frame is freed by whoever holds it.
    enum class Waiting : uint8_t { nowhere, frame, timer, polled, child };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        RoutineId id;
        Waiting waiting = Waiting::nowhere;
        bool running = false;
        bool stopped = false;

        // Frames come from a pool: routines started together sit together in memory, so a frame
        // full of resumes walks memory in order instead of jumping around the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(CoHandle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct FrameWait {
            RoutineScheduler* scheduler;
            bool await_ready() { return false; }
            void await_suspend(CoHandle h);
            void await_resume() {}
        };
        struct TimeWait {
            RoutineScheduler* scheduler;
            WaitSeconds wait;
            bool await_ready() { return false; }
            void await_suspend(CoHandle h);
            void await_resume() {}
        };
        struct PolledWait {
            RoutineScheduler* scheduler;
            std::function<bool()> ready;
            bool await_ready() { return ready(); }
            void await_suspend(CoHandle h);
            void await_resume() {}
        };
        struct ChildWait {
            RoutineScheduler* scheduler;
            RoutineId child;
            bool await_ready();
            void await_suspend(CoHandle h);
            void await_resume() {}
        };
        FrameWait await_transform(NextFrame) { return {scheduler}; }
        TimeWait await_transform(WaitSeconds wait) { return {scheduler, wait}; }
        PolledWait await_transform(WaitUntil wait) { return {scheduler, std::move(wait.condition)}; }
        template <class Op>
            requires std::is_base_of_v<AsyncOperation, Op>
        PolledWait await_transform(std::shared_ptr<Op> op) {
            return {scheduler, [op = std::move(op)] { return op->is_done(); }};
        }
        /// Runs a child routine with the same owner; resumes when it ends.
        ChildWait await_transform(Routine child);
    };

private:
    friend class RoutineScheduler;
    explicit Routine(CoHandle h) : handle_(h) {}
    CoHandle handle_;
};

/// Owns every running routine of a world and resumes them in the routine phase. Waiting costs
/// nothing per frame: time waits sit in heaps ordered by due time, so a frame only touches what
/// is due (conditions and operations are polled, one call each per frame).
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` until its first wait. The returned id reads as not running once it ends.
    RoutineId start(Routine routine, Component* owner);
    /// Ends a routine (its locals are destroyed). Safe from inside the routine itself.
    void stop(RoutineId id);
    bool is_running(RoutineId id) const;
    /// Resumes what is due: next-frame waits, then game-time, real-time, then polled waits.
    void resume_due();
    /// Ends every routine.
    void stop_all();
    std::size_t running_count() const { return live_count_; }

private:
    friend struct Routine::promise_type;
    using CoHandle = Routine::CoHandle;
    struct Slot {
        CoHandle handle;
        Component* owner = nullptr;
        RoutineId waiting_parent;
        uint32_t generation = 1;
        bool alive = false;
    };
    struct Timed {
        double due;
        uint64_t order;
        CoHandle handle;
        uint64_t frame;
        bool operator>(const Timed& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    struct Polled {
        CoHandle handle;
        std::function<bool()> ready;
        uint64_t frame;
    };
    using TimerHeap = std::priority_queue<Timed, std::vector<Timed>, std::greater<>>;

    friend class World;
    /// Called as a frame begins: what waited for "the next frame" during the last one is due.
    void begin_frame();

    Slot* slot(RoutineId id);
    const Slot* slot(RoutineId id) const;
    /// Resumes a suspended routine taken from a wait, or frees it if it was stopped meanwhile.
    void resume(CoHandle h);
    void release_slot(RoutineId id);
    void drain_ready();
    void resume_timers(TimerHeap& heap, double now);
    void wait_time(CoHandle h, double seconds, Clock clock);
    void wait_polled(CoHandle h, std::function<bool()> ready);
    void finished(RoutineId id);
    Component* owner_of(RoutineId id) const;

    const Time& time_;
    std::vector<Slot> slots_{Slot{}};
    std::vector<uint32_t> free_;
    std::vector<RoutineId> ready_;
    // Frame waits hold bare handles, so a resume touches the wait list and the frame, nothing
    // else: those begun this frame, those due this frame, and a kept scratch buffer.
    std::vector<CoHandle> frame_waits_;
    std::vector<CoHandle> frame_due_;
    std::vector<CoHandle> frame_batch_;
    TimerHeap game_timers_;
    TimerHeap real_timers_;
    std::vector<Polled> polled_;
    uint64_t order_ = 0;
    std::size_t live_count_ = 0;
};

// The per-frame wait is the hot one: kept inline so a suspend is one push.
inline void Routine::promise_type::FrameWait::await_suspend(CoHandle h) {
    h.promise().waiting = Routine::Waiting::frame;
    scheduler->frame_waits_.push_back(h);
}

}  // namespace engine
