// CallFunction("Game.Update") against the raw lua_getglobal / lua_getfield /
// lua_pcall sequence doing the same call, in one run. Prints the peak
// resident memory and, last, the median over the repetitions of the
// interleaved ratio to the raw sequence (target: at most 1.15).
#include "BenchReport.h"
#include "script/LuaState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

quarnel::LuaState& State() {
    static quarnel::LuaState state;
    static bool loaded = [] {
        luaL_dostring(state.L(), "count = 0\nGame = { Update = function() count = count + 1 end }");
        return true;
    }();
    (void)loaded;
    return state;
}

void RawPcall(benchmark::State& s) {
    lua_State* L = State().L();
    for (auto _ : s) {
        lua_getglobal(L, "Game");
        lua_getfield(L, -1, "Update");
        if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
        lua_pop(L, 1);
    }
}

// The raw sequence with the traceback handler CallFunction installs.
void RawPcallWithTraceback(benchmark::State& s) {
    lua_State* L = State().L();
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    const int handler = lua_gettop(L);
    for (auto _ : s) {
        lua_getglobal(L, "Game");
        lua_getfield(L, -1, "Update");
        if (lua_pcall(L, 0, 0, handler) != 0) lua_pop(L, 1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void CallFunction(benchmark::State& s) {
    quarnel::LuaState& state = State();
    for (auto _ : s) benchmark::DoNotOptimize(state.Call("Game.Update"));
}

// Both in one loop, 1,000 calls each per iteration: the ratio the target is
// about, against the plain raw sequence and against it with the handler.
void CallFunctionVersusRaw(benchmark::State& s) {
    quarnel::LuaState& state = State();
    lua_State* L = state.L();
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    const int handler = lua_gettop(L);
    using Clock = std::chrono::steady_clock;
    Clock::duration raw{}, rawWithHandler{}, ours{};
    for (auto _ : s) {
        auto t0 = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            lua_getglobal(L, "Game");
            lua_getfield(L, -1, "Update");
            if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
            lua_pop(L, 1);
        }
        auto t1 = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            lua_getglobal(L, "Game");
            lua_getfield(L, -1, "Update");
            if (lua_pcall(L, 0, 0, handler) != 0) lua_pop(L, 1);
            lua_pop(L, 1);
        }
        auto t2 = Clock::now();
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(state.Call("Game.Update"));
        auto t3 = Clock::now();
        raw += t1 - t0;
        rawWithHandler += t2 - t1;
        ours += t3 - t2;
    }
    lua_pop(L, 1);
    s.counters["ratio_vs_raw"] = static_cast<double>(ours.count()) / static_cast<double>(raw.count());
    s.counters["ratio_vs_raw_with_handler"] =
        static_cast<double>(ours.count()) / static_cast<double>(rawWithHandler.count());
}

BENCHMARK(RawPcall);
BENCHMARK(RawPcallWithTraceback);
BENCHMARK(CallFunction);
BENCHMARK(CallFunctionVersusRaw)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Collects the interleaved ratio of every repetition.
    struct Reporter : benchmark::ConsoleReporter {
        std::vector<double> ratios;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs) {
                const auto ratio = run.counters.find("ratio_vs_raw");
                if (run.run_type == Run::RT_Iteration && ratio != run.counters.end()) ratios.push_back(ratio->second);
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::PrintPeakMemory();
    if (!reporter.ratios.empty()) {
        const bench::Summary ratio = bench::Summarise(reporter.ratios);
        std::printf("CallFunction / raw lua_pcall sequence: ratio %.2f (%.2f to %.2f) (target <= 1.15)\n", ratio.median,
                    ratio.low, ratio.high);
    }
    return 0;
}
