// Cost of one scheduler frame per task (10,000 tasks that wait on nothing)
// against a plain loop calling one virtual function per task, as a ratio.
#include "platform/engine/Engine.h"
#include "runtime/Coroutines.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTasks = 10000;

struct Task {
    virtual ~Task() = default;
    virtual void Step() = 0;
};

struct CountingTask final : Task {
    long steps = 0;
    void Step() override { ++steps; }
};

quarnel::platform::Routine Idle(long* steps) {
    for (;;) {
        ++*steps;
        co_yield nullptr;
    }
}


void VirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Task>> tasks;
    for (int i = 0; i < kTasks; ++i) tasks.push_back(std::make_unique<CountingTask>());
    for (auto _ : state) {
        for (auto& task : tasks) task->Step();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void SchedulerFrame(benchmark::State& state) {
    quarnel::platform::Engine engine;
    long steps = 0;
    for (int i = 0; i < kTasks; ++i) quarnel::Coroutines::Start(Idle(&steps));
    for (auto _ : state) {
        engine.Step(0.016f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
    benchmark::DoNotOptimize(steps);
}

}  // namespace

BENCHMARK(VirtualLoop);
BENCHMARK(SchedulerFrame);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        double virtualNs = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs) {
                double perTask = run.GetAdjustedRealTime() / kTasks;
                if (run.benchmark_name() == "VirtualLoop") virtualNs = perTask;
                if (run.benchmark_name() == "SchedulerFrame" && virtualNs > 0) {
                    std::printf("scheduler step per task: %.1f ns, virtual call per task: %.2f ns, ratio %.1fx\n",
                                perTask, virtualNs, perTask / virtualNs);
                }
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
