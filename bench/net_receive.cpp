// Messages through SocketClient::OnReceive for 64-byte frames arriving in
// 8 KiB reads, against plain loops over the same bytes: one that copies each
// frame into a message of its own (the least any hand-over does) and a bare
// memcpy of the reads. Prints the peak resident memory and, last, the ratio
// of OnReceive's median throughput to the frame copy's.
#include "net/FixedReachability.h"
#include "net/Frame.h"
#include "net/SocketClient.h"

#include "BenchReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace quarnel::net;

constexpr std::uint8_t kKey = 0x3C;
constexpr std::size_t kFrame = 64;
constexpr std::size_t kRead = 8192;
constexpr std::size_t kReads = 64;

// kReads reads of 8 KiB of back-to-back 64-byte frames (header included).
std::vector<std::uint8_t> Stream() {
    std::vector<std::uint8_t> body(kFrame - Frame::headerSize, 0x11);
    std::vector<std::uint8_t> stream;
    while (stream.size() < kRead * kReads) {
        auto frame = Frame::Encode(body, kKey);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    stream.resize(kRead * kReads);
    return stream;
}

void BM_OnReceive(benchmark::State& state) {
    auto stream = Stream();
    NetworkEventQueue queue;
    SocketClient client(SocketSettings{kKey, std::chrono::milliseconds(1000)}, std::make_shared<FixedReachability>(),
                        queue);
    client.OnRegister();
    std::deque<NetworkEvent> delivered;
    std::size_t messages = 0;
    for (auto _ : state) {
        // One read per frame, delivered before the next, as the frame loop does.
        for (std::size_t r = 0; r < kReads; ++r) {
            client.OnReceive(stream.data() + r * kRead, kRead);
            queue.MoveAllTo(delivered);
            messages += delivered.size();
            delivered.clear();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OnReceive)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CopyEachFrame(benchmark::State& state) {
    auto stream = Stream();
    std::vector<std::vector<std::uint8_t>> messages;
    messages.reserve(kRead / kFrame);
    for (auto _ : state) {
        for (std::size_t r = 0; r < kReads; ++r) {
            for (std::size_t at = r * kRead; at + kFrame <= (r + 1) * kRead; at += kFrame) {
                messages.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                      stream.begin() + static_cast<std::ptrdiff_t>(at + kFrame));
            }
            benchmark::DoNotOptimize(messages.data());
            messages.clear();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_CopyEachFrame)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CopyReads(benchmark::State& state) {
    auto stream = Stream();
    std::vector<std::uint8_t> target(kRead);
    for (auto _ : state) {
        for (std::size_t r = 0; r < kReads; ++r) {
            std::memcpy(target.data(), stream.data() + r * kRead, kRead);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_CopyReads);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Keeps the median time of each benchmark as it is reported.
    struct Reporter : benchmark::ConsoleReporter {
        std::map<std::string, double> medians;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs) {
                if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::PrintPeakMemory();
    const auto ours = reporter.medians.find("BM_OnReceive");
    const auto copy = reporter.medians.find("BM_CopyEachFrame");
    if (ours != reporter.medians.end() && copy != reporter.medians.end()) {
        // Same bytes in both: the throughput ratio is the inverse time ratio.
        std::printf("OnReceive / copying each frame (throughput): ratio %.2f (target >= 0.9)\n",
                    copy->second / ours->second);
    }
    return 0;
}
