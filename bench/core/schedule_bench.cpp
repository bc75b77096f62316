// What waiting costs: pending scheduled calls and suspended routines that are not due must cost
// almost nothing per frame; resuming a routine is compared with a std::function call.
#include "bench/support/figures.hpp"
#include "engine/core/core.hpp"

#include <benchmark/benchmark.h>

#include <coroutine>
#include <functional>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;
int g_sink = 0;

struct Sleeper : engine::Component {
    engine::Routine sleep() { co_await engine::seconds(1e9); }
    engine::Routine every_frame() {
        for (;;) {
            ++g_sink;
            co_await engine::next_frame();
        }
    }
};

void BM_IdleWaiting(benchmark::State& state) {
    engine::World world;
    auto& s = world.create_object("s").add<Sleeper>();
    for (int i = 0; i < 10000; ++i) {
        s.schedule(1e9, [] { ++g_sink; });
        s.start_routine(s.sleep());
    }
    world.step(kFrame);
    for (auto _ : state) world.step(kFrame);
}

void BM_EmptyFrame(benchmark::State& state) {
    engine::World world;
    world.create_object("s").add<Sleeper>();
    world.step(kFrame);
    for (auto _ : state) world.step(kFrame);
}

void BM_RoutineResume(benchmark::State& state) {
    engine::World world;
    auto& s = world.create_object("s").add<Sleeper>();
    for (int64_t i = 0; i < state.range(0); ++i) s.start_routine(s.every_frame());
    world.step(kFrame);
    for (auto _ : state) world.step(kFrame);
}

void BM_FunctionCalls(benchmark::State& state) {
    std::vector<std::function<void()>> calls;
    for (int64_t i = 0; i < state.range(0); ++i) calls.emplace_back([] { ++g_sink; });
    for (auto _ : state) {
        for (auto& f : calls) f();
        benchmark::ClobberMemory();
    }
}

// The floor: bare coroutines resumed straight from a vector, with no scheduler at all.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Bare bare_loop() {
    for (;;) {
        ++g_sink;
        co_await std::suspend_always{};
    }
}

void BM_BareCoroutineResume(benchmark::State& state) {
    std::vector<std::coroutine_handle<Bare::promise_type>> handles;
    for (int64_t i = 0; i < state.range(0); ++i) handles.push_back(bare_loop().handle);
    for (auto _ : state) {
        for (auto h : handles) h.resume();
        benchmark::ClobberMemory();
    }
    for (auto h : handles) h.destroy();
}

// The resume comparison is a ratio of a few nanoseconds each: repeated, and the fastest of each
// taken, so a neighbour's burst of work on the machine does not decide it.
constexpr int kRepeats = 5;

BENCHMARK(BM_IdleWaiting);
BENCHMARK(BM_BareCoroutineResume)->Arg(10000)->Repetitions(kRepeats);
BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_RoutineResume)->Arg(0)->Arg(10000)->Repetitions(kRepeats);
BENCHMARK(BM_FunctionCalls)->Arg(10000)->Repetitions(kRepeats);

BENCH_FIGURES([](const bench::Results& r) {
    const double idle_ns = r.ns_per_iteration("BM_IdleWaiting") - r.ns_per_iteration("BM_EmptyFrame");
    bench::figure("schedule_idle_us_10k", idle_ns / 1000.0, "us", "<= 50");
    const double resume_ns = (r.ns_per_iteration("BM_RoutineResume/10000") -
                              r.ns_per_iteration("BM_RoutineResume/0")) / 10000.0;
    const double call_ns = r.ns_per_iteration("BM_FunctionCalls/10000") / 10000.0;
    bench::figure("routine_resume_vs_function", resume_ns / call_ns, "x", "<= 2");
    const double bare_ns = r.ns_per_iteration("BM_BareCoroutineResume/10000") / 10000.0;
    bench::figure("bare_coroutine_resume_vs_function", bare_ns / call_ns, "x");
});

}  // namespace
