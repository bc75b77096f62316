/*
 * Runs coroutines and resumes each one when its wait is over. Launching gives a coroutine a slot
 * and runs it to its first wait, where `await_suspend` marks the promise and, for timed and polled
 * waits, files the handle in a heap or list. After a resume that mark decides whether the frame is
 * filed, finished or freed. Slots and frames have separate lifetimes: a stopped routine loses its
 * slot at once, but its frame may stay until its wait list reaches it. `begin_frame` moves
 * next-frame waits into the list that `resume_due` walks, so it has to run first in each frame.
 */
#include "engine/core/routine.hpp"

#include "engine/core/component.hpp"
#include "engine/core/engine_context.hpp"
#include "engine/core/routine_frame_pool.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <exception>

namespace engine {


void* Routine::promise_type::operator new(std::size_t size) {
    return EngineContext::current().routine_frames().allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    EngineContext::current().routine_frames().release(frame, size);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        // Emptying `other` leaves one owner for the frame, so it is not destroyed twice.
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    // A routine that was never started still owns its frame.
    if (handle_) handle_.destroy();
}

/// Marks the scheduler whose routines run on this thread for as long as it lives; nests.
class RoutineScheduler::Resuming {
public:
    explicit Resuming(RoutineScheduler* s)
        : context_(EngineContext::current()), previous_(context_.resuming()) {
        context_.set_resuming(s);
    }
    // Restores the previous scheduler instead of null, because a routine may start another one
    // while it runs.
    ~Resuming() { context_.set_resuming(previous_); }
    Resuming(const Resuming&) = delete;
    Resuming& operator=(const Resuming&) = delete;

private:
    EngineContext& context_;
    RoutineScheduler* previous_;
};

// Dereferences without a check, so it may only be called while a `Resuming` is alive.
RoutineScheduler& RoutineScheduler::current() { return *EngineContext::current().resuming(); }

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type. Swallowing it lets the coroutine go on to its final
        // suspend, so the frame is freed and a waiting parent resumes as after a normal end.
        throw;
    } catch (const std::exception& e) {
        log::error(log::str("a waiting routine ended with an exception: ", e.what()));
    } catch (...) {
        log::error("a waiting routine ended with an unknown exception");
    }
}

void Routine::promise_type::TimeWait::await_suspend(CoHandle h) {
    RoutineScheduler::current().wait_time(h, wait.seconds, wait.clock);
}

void Routine::promise_type::PolledWait::await_suspend(CoHandle h) {
    RoutineScheduler::current().wait_polled(h, std::move(ready));
}

bool Routine::promise_type::ChildWait::await_ready() {
    // The child has already run to its first wait by now. If it ended there, its id no longer
    // matches a slot and the parent goes on without suspending.
    return !parent_stopped && !RoutineScheduler::current().is_running(child);
}

void Routine::promise_type::ChildWait::await_suspend(CoHandle h) {
    auto& scheduler = RoutineScheduler::current();
    h.promise().waiting = Waiting::child;
    // The link is an id, not a handle: if the parent is stopped first, the id goes stale and the
    // child's end resumes nobody.
    if (auto* s = scheduler.slot(child)) s->waiting_parent = scheduler.id_of(h.promise());
}

Routine::promise_type::ChildWait Routine::promise_type::await_transform(Routine child) {
    // A routine stopped from inside runs on only to its next wait; it starts no children.
    if (stopped) return {RoutineId{}, true};
    auto& scheduler = RoutineScheduler::current();
    return {scheduler.start(std::move(child), scheduler.owner_of(scheduler.id_of(*this)))};
}

RoutineScheduler::~RoutineScheduler() { stop_all(); }

RoutineScheduler::Slot* RoutineScheduler::slot(RoutineId id) {
    // Slot 0 is a placeholder, so a default id means "no routine". The generation tells reuses
    // apart: once slot 3 is released at generation 1, the id {3, 1} fails against generation 2.
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}

const RoutineScheduler::Slot* RoutineScheduler::slot(RoutineId id) const {
    return const_cast<RoutineScheduler*>(this)->slot(id);
}

bool RoutineScheduler::is_running(RoutineId id) const { return slot(id) != nullptr; }

RoutineId RoutineScheduler::id_of(const Routine::promise_type& p) const {
    // A stopped routine has given up its slot, which may already belong to another routine.
    if (p.stopped) return {};
    return {p.slot, slots_[p.slot].generation};
}

Component* RoutineScheduler::owner_of(RoutineId id) const {
    const Slot* s = slot(id);
    return s ? s->owner : nullptr;
}

namespace {
Routine call_after(WaitSeconds wait, std::function<void()> action) {
    // This wait suspends even for zero seconds, so `action` does not run inside `schedule_call`.
    // As a parameter, `action` lives in the frame and goes with it if the call is stopped.
    co_await wait;
    action();
}
}  // namespace

RoutineId RoutineScheduler::start(Routine routine, Component* owner) {
    // Takes the handle out so that the destructor of `routine` does not free the frame the
    // scheduler now holds.
    return launch(std::exchange(routine.handle_, {}), owner, {});
}

RoutineId RoutineScheduler::schedule_call(Component* owner, double delay, Clock clock,
                                          std::function<void()> action, std::string name) {
    Routine call = call_after({std::max(delay, 0.0), clock}, std::move(action));
    CoHandle h = std::exchange(call.handle_, {});
    // Set before launching, because launching runs to the timer wait, which picks its heap by this
    // flag.
    h.promise().call = true;
    return launch(h, owner, std::move(name));
}

RoutineId RoutineScheduler::launch(CoHandle h, Component* owner, std::string call_name) {
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.push_back({});
    }
    const bool call = h.promise().call;
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = owner;
    s.waiting_parent = {};
    s.alive = true;
    s.call = call;
    s.call_name = std::move(call_name);
    RoutineId id{index, s.generation};
    h.promise().slot = index;
    if (call) ++call_count_;
    else ++live_count_;
    // Slot, counts and owner list must be complete before the first resume: the routine may end or
    // stop itself there, and `release_slot` undoes all of them. That resume may also start other
    // routines and grow `slots_`, so `s` is not used after it, and the returned id may already be
    // dead.
    if (owner) (call ? owner->calls_ : owner->routines_).push_back(id);
    Resuming resuming(this);
    resume(h);
    return id;
}

bool RoutineScheduler::matches(RoutineId id, std::string_view name) const {
    const Slot* s = slot(id);
    return s && s->call && (name.empty() || s->call_name == name);
}

void RoutineScheduler::end_calls(Component& owner, std::string_view name) {
    // Taken first: each stop takes its id out of the owner's list.
    const std::vector<RoutineId> calls = owner.calls_;
    for (RoutineId id : calls)
        if (matches(id, name)) stop(id);
}

bool RoutineScheduler::has_call(const Component& owner, std::string_view name) const {
    for (RoutineId id : owner.calls_)
        if (matches(id, name)) return true;
    return false;
}

void RoutineScheduler::resume(CoHandle h) {
    auto& p = h.promise();
    if (p.stopped) {
        // Stopped while it waited: the wait that held it frees it.
        h.destroy();
        return;
    }
    p.waiting = Routine::Waiting::running;
    h.resume();
    // The handle is still valid here: a finished coroutine stays suspended at its end, and
    // stopping a running one only flags it.
    settle(h);
}

void RoutineScheduler::settle(CoHandle h) {
    auto& p = h.promise();
    switch (p.waiting) {
    case Routine::Waiting::frame:
        if (p.stopped) h.destroy();
        else frame_waits_.push_back(h);
        break;
    case Routine::Waiting::finished:
        finish(h);
        break;
    case Routine::Waiting::timer:
    case Routine::Waiting::polled:
        break;  // held by its list, which frees it if it was stopped
    default:
        // Waiting for a child (the child's end resumes it) or stopped from inside meanwhile.
        if (p.stopped) h.destroy();
        break;
    }
}

void RoutineScheduler::finish(CoHandle h) {
    RoutineId parent;
    // An empty id means the routine was stopped while running and then reached its end; its slot
    // is already released, so only the frame is left to free.
    if (RoutineId id = id_of(h.promise()); id.index) {
        parent = slots_[id.index].waiting_parent;
        release_slot(id);
    }
    h.destroy();
    if (Slot* s = slot(parent)) resume(s->handle);
}

void RoutineScheduler::release_slot(RoutineId id) {
    Slot* s = slot(id);
    if (!s) return;
    Component* owner = s->owner;
    const bool call = s->call;
    s->alive = false;
    s->handle = {};
    s->owner = nullptr;
    s->call = false;
    s->call_name.clear();
    // The new generation makes every old copy of the id stale. Zero is skipped on wrap, so
    // 4294967295 is followed by 1.
    if (++s->generation == 0) s->generation = 1;
    free_.push_back(id.index);
    if (call) --call_count_;
    else --live_count_;
    if (owner) std::erase(call ? owner->calls_ : owner->routines_, id);
}

void RoutineScheduler::stop(RoutineId id) {
    Slot* s = slot(id);
    if (!s) return;
    CoHandle h = s->handle;
    auto& p = h.promise();
    // Flagged before the slot goes, since whoever holds the handle later has only the promise to
    // tell it that the frame must be freed.
    p.stopped = true;
    release_slot(id);
    // A frame held by a wait list is freed when the list reaches it; a running one when it
    // suspends; any other can go now.
    switch (p.waiting) {
    case Routine::Waiting::running:
    case Routine::Waiting::frame:
    case Routine::Waiting::timer:
    case Routine::Waiting::polled:
        break;
    default:
        h.destroy();
    }
}

void RoutineScheduler::stop_all() {
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].alive) stop({i, slots_[i].generation});
    // What the wait lists still hold is stopped; free it.
    for (auto* list : {&frame_due_, &frame_waits_})
        for (CoHandle h : std::exchange(*list, {})) h.destroy();
    for (auto* heap : {&game_calls_, &real_calls_, &game_timers_, &real_timers_})
        for (; !heap->empty(); heap->pop()) heap->top().handle.destroy();
    for (auto& p : std::exchange(polled_, {})) p.handle.destroy();
}

void RoutineScheduler::drop_stopped_timers() {
    for (auto* heap : {&game_calls_, &real_calls_, &game_timers_, &real_timers_}) {
        // A priority queue cannot remove from its middle, so each heap is drained and rebuilt.
        // Entries keep their due time and order number, so the survivors resume in the same
        // sequence.
        std::vector<Timed> kept;
        for (; !heap->empty(); heap->pop()) {
            const Timed& t = heap->top();
            if (t.handle.promise().stopped) t.handle.destroy();
            else kept.push_back(t);
        }
        *heap = TimerHeap(std::greater<>{}, std::move(kept));
    }
}

void RoutineScheduler::begin_frame() {
    if (frame_due_.empty()) frame_due_.swap(frame_waits_);
    else {
        // Appending keeps older waiters ahead: due [A, B] and new [C] become [A, B, C].
        frame_due_.insert(frame_due_.end(), frame_waits_.begin(), frame_waits_.end());
        frame_waits_.clear();
    }
}

void RoutineScheduler::wait_time(CoHandle h, double seconds, Clock clock) {
    h.promise().waiting = Routine::Waiting::timer;
    const double now = clock == Clock::game ? time_.time() : time_.real_time();
    const bool call = h.promise().call;
    TimerHeap& heap = clock == Clock::game ? (call ? game_calls_ : game_timers_)
                                           : (call ? real_calls_ : real_timers_);
    // The order number breaks ties, so waits with equal due times resume in the order they began.
    heap.push({now + seconds, order_++, h, time_.frame_count()});
}

void RoutineScheduler::wait_polled(CoHandle h, std::function<bool()> ready) {
    h.promise().waiting = Routine::Waiting::polled;
    polled_.push_back({h, std::move(ready), time_.frame_count()});
}

void RoutineScheduler::resume_frame_waits() {
    // The hot loop. A routine that waits for the next frame again keeps its place in the list
    // (written back over what was read), so no list is pushed to and its order holds from frame
    // to frame. Nothing else writes to this list while it is walked: frame waits begun by any
    // other resume go to `frame_waits_`.
    CoHandle* kept = frame_due_.data();
    // `kept` never passes `next`, so writing back cannot overwrite an unread handle. If B ends in
    // [A, B, C], C is written over B's place and the list shrinks to [A, C].
    CoHandle* const end = kept + frame_due_.size();
    for (CoHandle* next = kept; next != end; ++next) {
        const CoHandle h = *next;
        auto& p = h.promise();
        if (p.stopped) [[unlikely]] {
            h.destroy();
            continue;
        }
        p.waiting = Routine::Waiting::running;
        h.resume();
        if (p.waiting == Routine::Waiting::frame && !p.stopped) [[likely]]
            *kept++ = h;
        else settle(h);
    }
    frame_due_.resize(std::size_t(kept - frame_due_.data()));
}

void RoutineScheduler::resume_timers(TimerHeap& heap, double now) {
    // Waits begun in this very frame resume no earlier than the next one.
    std::vector<Timed> later;
    while (!heap.empty() && heap.top().due <= now) {
        Timed t = heap.top();
        heap.pop();
        // A zero-second wait begun in frame 10 is due at once but is set aside until frame 11. It
        // goes back only after the loop, which would otherwise pop it again without end. Stopped
        // entries skip this test, and `resume` frees them.
        if (t.frame >= time_.frame_count() && !t.handle.promise().stopped) {
            later.push_back(t);
            continue;
        }
        resume(t.handle);
    }
    for (const Timed& t : later) heap.push(t);
}

void RoutineScheduler::resume_due() {
    Resuming resuming(this);
    resume_timers(game_calls_, time_.time());
    resume_timers(real_calls_, time_.real_time());
    if (!frame_due_.empty()) resume_frame_waits();
    resume_timers(game_timers_, time_.time());
    resume_timers(real_timers_, time_.real_time());
    if (!polled_.empty()) {
        const uint64_t frame = time_.frame_count();
        // Moved out because a resumed routine may begin another polled wait, which appends to
        // `polled_` during the walk.
        auto waiting = std::move(polled_);
        polled_.clear();
        for (auto& p : waiting) {
            // The stop flag is checked first, so the condition of a stopped routine is not called
            // again. A wait begun in this frame is kept without asking, as its condition was
            // already tested when it began.
            auto& promise = p.handle.promise();
            if (promise.stopped) p.handle.destroy();
            else if (p.frame < frame && p.ready()) resume(p.handle);
            else polled_.push_back(std::move(p));
        }
    }
}

}  // namespace engine
