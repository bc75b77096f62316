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
#include <string>
#include <string_view>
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

    /// What a routine is doing: running, ended, or where it waits. A stopped routine's frame is
    /// freed by whoever holds it: the wait list it sits in, or the resumer once it suspends.
    enum class Waiting : uint8_t { nowhere, running, frame, timer, polled, child, finished };

    struct promise_type {
        // Eight bytes on purpose: thousands of per-frame routines must fit the nearer caches.
        // The scheduler is found through `RoutineScheduler::current` while a routine runs.
        uint32_t slot = 0;  // its slot in the scheduler until it ends or is stopped
        Waiting waiting = Waiting::nowhere;
        bool stopped = false;
        bool call = false;  // a scheduled call: its timer runs before the routines' timers

        // Frames come from a pool: routines started together sit together in memory, so a frame
        // full of resumes walks memory in order instead of jumping around the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // The resumer sees `finished` and ends it: frees the frame, resumes a waiting parent.
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(CoHandle h) noexcept { h.promise().waiting = Waiting::finished; }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Only marks the routine: whoever resumed it files its handle, so the frame carries no
        // awaiter and a routine waiting every frame keeps its place in the list.
        struct FrameWait {
            bool await_ready() noexcept { return false; }
            void await_suspend(CoHandle h) noexcept { h.promise().waiting = Waiting::frame; }
            void await_resume() noexcept {}
        };
        struct TimeWait {
            WaitSeconds wait;
            bool await_ready() { return false; }
            void await_suspend(CoHandle h);
            void await_resume() {}
        };
        struct PolledWait {
            std::function<bool()> ready;
            bool await_ready() { return ready(); }
            void await_suspend(CoHandle h);
            void await_resume() {}
        };
        struct ChildWait {
            RoutineId child;
            bool parent_stopped = false;  // then it suspends here and goes
            bool await_ready();
            void await_suspend(CoHandle h);
            void await_resume() {}
        };
        FrameWait await_transform(NextFrame) { return {}; }
        TimeWait await_transform(WaitSeconds wait) { return {wait}; }
        PolledWait await_transform(WaitUntil wait) { return {std::move(wait.condition)}; }
        template <class Op>
            requires std::is_base_of_v<AsyncOperation, Op>
        PolledWait await_transform(std::shared_ptr<Op> op) {
            return {[op = std::move(op)] { return op->is_done(); }};
        }
        /// Runs a child routine with the same owner; resumes when it ends.
        ChildWait await_transform(Routine child);
    };

private:
    friend class RoutineScheduler;
    explicit Routine(CoHandle h) : handle_(h) {}
    CoHandle handle_;
};

/// Owns every running routine and scheduled call of a world and resumes them in the routine
/// phase: the calls that are due first, then the routines. Waiting costs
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
    /// A scheduled call: a routine that waits `delay` seconds of `clock`, then runs `action`.
    /// Unlike a routine it outlives its owner's deactivation; it ends when the owner is destroyed
    /// (`end_calls`). A null owner makes it the world's own, which only time ends. `name` lets
    /// `end_calls` and `has_call` find it.
    RoutineId schedule_call(Component* owner, double delay, Clock clock,
                            std::function<void()> action, std::string name = {});
    /// Ends `owner`'s pending calls named `name`, or all of them when `name` is empty.
    void end_calls(Component& owner, std::string_view name = {});
    /// Whether `owner` has a pending call named `name` (any call when `name` is empty).
    bool has_call(const Component& owner, std::string_view name = {}) const;
    /// Pending scheduled calls, not counted among the running routines.
    std::size_t call_count() const { return call_count_; }
    /// Ends a routine (its locals are destroyed). Safe from inside the routine itself.
    void stop(RoutineId id);
    bool is_running(RoutineId id) const;
    /// Resumes what is due: next-frame waits, then game-time, real-time, then polled waits.
    void resume_due();
    std::size_t running_count() const { return live_count_; }

private:
    class Resuming;
    /// The scheduler whose routine is running on this thread (set while it starts or resumes).
    static RoutineScheduler& current();
    friend struct Routine::promise_type;
    using CoHandle = Routine::CoHandle;
    struct Slot {
        CoHandle handle;
        Component* owner = nullptr;
        RoutineId waiting_parent;
        uint32_t generation = 1;
        bool alive = false;
        bool call = false;
        std::string call_name;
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
    /// Ends every routine; only as the world goes.
    void stop_all();
    /// Frees the frames of stopped routines that still wait for their time, so the calls of a
    /// scene that is gone do not wait on in the heaps.
    void drop_stopped_timers();

    RoutineId launch(CoHandle h, Component* owner, std::string call_name);
    Slot* slot(RoutineId id);
    const Slot* slot(RoutineId id) const;
    /// Resumes a suspended routine taken from a wait, or frees it if it was stopped meanwhile.
    void resume(CoHandle h);
    /// After a resume: files a frame wait, ends a finished routine, frees a stopped one.
    void settle(CoHandle h);
    /// A routine ran to its end: frees its slot and frame, then resumes a parent that waited.
    void finish(CoHandle h);
    void resume_frame_waits();
    void release_slot(RoutineId id);
    /// The one rule for every timer: due once its time has come, but never in the frame in
    /// which its wait began, so a wait of zero seconds cannot run twice in one frame.
    void resume_timers(TimerHeap& heap, double now);
    bool matches(RoutineId id, std::string_view name) const;
    void wait_time(CoHandle h, double seconds, Clock clock);
    void wait_polled(CoHandle h, std::function<bool()> ready);
    /// A routine's own id, read from its slot; empty once it was stopped.
    RoutineId id_of(const Routine::promise_type& p) const;
    Component* owner_of(RoutineId id) const;

    const Time& time_;
    std::vector<Slot> slots_{Slot{}};
    std::vector<uint32_t> free_;
    // Frame waits hold bare handles, so a resume touches the wait list and the frame, nothing
    // else. `frame_due_` is walked in the routine phase, and a routine that waits a frame again
    // keeps its place in it; a frame wait begun anywhere else goes to `frame_waits_`, which
    // joins the end of `frame_due_` as the next frame begins.
    std::vector<CoHandle> frame_due_;
    std::vector<CoHandle> frame_waits_;
    // Scheduled calls wait in heaps of their own, walked first: a frame's calls run before its
    // routines resume, in the order of their due times.
    TimerHeap game_calls_;
    TimerHeap real_calls_;
    TimerHeap game_timers_;
    TimerHeap real_timers_;
    std::vector<Polled> polled_;
    uint64_t order_ = 0;
    std::size_t live_count_ = 0;
    std::size_t call_count_ = 0;
};

}  // namespace engine
