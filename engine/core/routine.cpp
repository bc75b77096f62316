#include "engine/core/routine.hpp"

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <exception>

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    // A routine that was never started still owns its frame.
    if (handle_) handle_.destroy();
}

void Routine::promise_type::FinalAwaiter::await_suspend(CoHandle h) noexcept {
    h.promise().scheduler->finished(h.promise().id);
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(log::str("a waiting routine ended with an exception: ", e.what()));
    } catch (...) {
        log::error("a waiting routine ended with an unknown exception");
    }
}

void Routine::promise_type::TimeWait::await_suspend(CoHandle h) {
    scheduler->wait_time(h.promise().id, wait.seconds, wait.clock);
}

void Routine::promise_type::PolledWait::await_suspend(CoHandle h) {
    scheduler->wait_polled(h.promise().id, std::move(ready));
}

bool Routine::promise_type::ChildWait::await_ready() { return !scheduler->is_running(child); }

void Routine::promise_type::ChildWait::await_suspend(CoHandle h) {
    if (scheduler->slot(child)) scheduler->owners_[child.index].waiting_parent = h.promise().id;
}

Routine::promise_type::ChildWait Routine::promise_type::await_transform(Routine child) {
    RoutineId started = scheduler->start(std::move(child), scheduler->owner_of(id));
    return {scheduler, started};
}

RoutineScheduler::~RoutineScheduler() { stop_all(); }

RoutineScheduler::Slot* RoutineScheduler::slot(RoutineId id) {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}

const RoutineScheduler::Slot* RoutineScheduler::slot(RoutineId id) const {
    return const_cast<RoutineScheduler*>(this)->slot(id);
}

bool RoutineScheduler::is_running(RoutineId id) const { return slot(id) != nullptr; }

Component* RoutineScheduler::owner_of(RoutineId id) const {
    return slot(id) ? owners_[id.index].owner : nullptr;
}

RoutineId RoutineScheduler::start(Routine routine, Component* owner) {
    Routine::CoHandle h = std::exchange(routine.handle_, {});
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.push_back({});
        owners_.push_back({});
    }
    Slot& s = slots_[index];
    s.handle = h;
    s.alive = true;
    s.running = false;
    s.stop_requested = false;
    owners_[index] = {owner, {}};
    RoutineId id{index, s.generation};
    h.promise().scheduler = this;
    h.promise().id = id;
    ++live_count_;
    if (owner) owner->routines_.push_back(id);
    resume(id);
    return id;
}

void RoutineScheduler::resume(RoutineId id) {
    Slot* s = slot(id);
    if (!s || s->stop_requested) return;
    Routine::CoHandle h = s->handle;
    s->running = true;
    h.resume();
    // By index: the routine may have started others and moved the table.
    Slot& after = slots_[id.index];
    after.running = false;
    if (h.done() || after.stop_requested) release(id);
    if (!ready_.empty()) drain_ready();
}

void RoutineScheduler::finished(RoutineId id) {
    if (slot(id) && owners_[id.index].waiting_parent.index)
        ready_.push_back(owners_[id.index].waiting_parent);
}

void RoutineScheduler::drain_ready() {
    while (!ready_.empty()) {
        RoutineId parent = ready_.back();
        ready_.pop_back();
        resume(parent);
    }
}

void RoutineScheduler::release(RoutineId id) {
    Slot* s = slot(id);
    if (!s) return;
    Routine::CoHandle h = s->handle;
    Component* owner = owners_[id.index].owner;
    s->alive = false;
    s->handle = {};
    owners_[id.index] = {};
    if (++s->generation == 0) s->generation = 1;
    free_.push_back(id.index);
    --live_count_;
    if (owner) std::erase(owner->routines_, id);
    h.destroy();
}

void RoutineScheduler::stop(RoutineId id) {
    Slot* s = slot(id);
    if (!s) return;
    // A routine cannot free its own frame while it runs: it goes when it next suspends.
    if (s->running) {
        s->stop_requested = true;
        return;
    }
    release(id);
}

void RoutineScheduler::stop_all() {
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].alive) stop({i, slots_[i].generation});
}

void RoutineScheduler::wait_time(RoutineId id, double seconds, Clock clock) {
    const double now = clock == Clock::game ? time_.time() : time_.real_time();
    TimerHeap& heap = clock == Clock::game ? game_timers_ : real_timers_;
    heap.push({now + seconds, order_++, id, time_.frame_count()});
}

void RoutineScheduler::wait_polled(RoutineId id, std::function<bool()> ready) {
    polled_.push_back({id, std::move(ready), time_.frame_count()});
}

void RoutineScheduler::resume_timers(TimerHeap& heap, double now) {
    // Waits begun in this very frame resume no earlier than the next one.
    std::vector<Timed> later;
    while (!heap.empty() && heap.top().due <= now) {
        Timed t = heap.top();
        heap.pop();
        if (!slot(t.id)) continue;
        if (t.frame >= time_.frame_count()) {
            later.push_back(t);
            continue;
        }
        resume(t.id);
    }
    for (const Timed& t : later) heap.push(t);
}

void RoutineScheduler::resume_due() {
    const uint64_t frame = time_.frame_count();
    if (!next_frame_.empty()) {
        // Swapped with a kept buffer, so a steady set of per-frame routines allocates nothing.
        frame_batch_.swap(next_frame_);
        for (auto [id, since] : frame_batch_) {
            if (since < frame) resume(id);
            else next_frame_.push_back({id, since});
        }
        frame_batch_.clear();
    }
    resume_timers(game_timers_, time_.time());
    resume_timers(real_timers_, time_.real_time());
    if (!polled_.empty()) {
        auto waiting = std::move(polled_);
        polled_.clear();
        for (auto& p : waiting) {
            if (!slot(p.id)) continue;
            if (p.frame < frame && p.ready()) resume(p.id);
            else polled_.push_back(std::move(p));
        }
    }
}

}  // namespace engine
