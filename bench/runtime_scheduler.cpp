// Cost of one scheduler frame per task (10,000 tasks that wait on nothing)
// against resuming 10,000 bare C++20 coroutines that do the same work, one
// resume each, in a loop. Both run interleaved in one process; the medians
// of the repetitions, their spreads, the peak resident memory and the ratio
// (last line) are printed.
#include "BenchReport.h"
#include "platform/engine/Engine.h"
#include "runtime/Coroutines.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

constexpr int kTasks = 10000;
constexpr int kFrames = 200;
constexpr int kRepetitions = 15;

// The least a resumable task can be: a handle resumed until it yields.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return BareTask{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(std::nullptr_t) noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    explicit BareTask(std::coroutine_handle<promise_type> handle) : handle(handle) {}
    BareTask(BareTask&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    BareTask(const BareTask&) = delete;
    ~BareTask() {
        if (handle) handle.destroy();
    }
    std::coroutine_handle<promise_type> handle;
};

BareTask BareIdle(long* steps) {
    for (;;) {
        ++*steps;
        co_yield nullptr;
    }
}

quarnel::platform::Routine Idle(long* steps) {
    for (;;) {
        ++*steps;
        co_yield nullptr;
    }
}

template <class Frame>
double NanosecondsPerTask(Frame&& frame) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) frame();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kFrames / kTasks;
}

}  // namespace

int main() {
    long bareSteps = 0;
    std::vector<BareTask> bare;
    bare.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i) bare.push_back(BareIdle(&bareSteps));
    const auto bareFrame = [&] {
        for (BareTask& task : bare) task.handle.resume();
        benchmark::ClobberMemory();
    };

    quarnel::platform::Engine engine;
    long steps = 0;
    for (int i = 0; i < kTasks; ++i) quarnel::Coroutines::Start(Idle(&steps));
    const auto schedulerFrame = [&] {
        engine.Step(0.016f);
        benchmark::ClobberMemory();
    };

    std::vector<double> bareNs, schedulerNs;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        bareNs.push_back(NanosecondsPerTask(bareFrame));
        schedulerNs.push_back(NanosecondsPerTask(schedulerFrame));
    }
    if (steps != bareSteps + kTasks) {
        std::fprintf(stderr, "the scheduler stepped %ld times, the bare loop %ld\n", steps, bareSteps);
        return 1;
    }
    const bench::Summary resume = bench::Summarise(bareNs);
    const bench::Summary scheduler = bench::Summarise(schedulerNs);
    bench::PrintSummary("bare coroutine resume per task", resume, "ns");
    bench::PrintSummary("scheduler frame per task", scheduler, "ns");
    bench::PrintPeakMemory();
    std::printf("scheduler frame per task / bare coroutine resume: ratio %.1f (target <= 3)\n",
                scheduler.median / resume.median);
    return 0;
}
