// Frames per second of composed characters: nine layer pictures of 60
// animations x 8 frames read from a role picture archive and combined,
// against copying the same pixel bytes (ratio_vs_copy = compose time / copy time).
#include "BenchCharacter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

using namespace quarnel::bench;

// The baseline: the same number of bytes as the nine blobs, copied once.
double CopySeconds(std::size_t bytes, int iterations) {
    std::vector<std::uint8_t> from(bytes, 1), to(bytes);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadAndCombineCharacter(benchmark::State& state) {
    const Character& character = TheCharacter();
    int iterations = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(character.Compose());
        ++iterations;
    }
    double composeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double copySeconds = CopySeconds(character.blobBytes(), iterations);
    state.counters["composed_frames_per_s"] =
        benchmark::Counter(static_cast<double>(iterations) * ANIMATIONS * FRAMES, benchmark::Counter::kIsRate);
    state.counters["ratio_vs_copy"] = copySeconds > 0 ? composeSeconds / copySeconds : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(iterations) * static_cast<std::int64_t>(character.blobBytes()));
}
BENCHMARK(BM_ReadAndCombineCharacter)->Unit(benchmark::kMillisecond);

void BM_PlainCopyOfTheSameBytes(benchmark::State& state) {
    const std::size_t bytes = TheCharacter().blobBytes();
    std::vector<std::uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["composed_frames_per_s_equivalent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * ANIMATIONS * FRAMES, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_PlainCopyOfTheSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
