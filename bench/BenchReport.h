#pragma once

// What every benchmark prints: medians and spreads of interleaved timings,
// and the process's peak resident memory.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

struct Summary {
    double median = 0;
    double low = 0;
    double high = 0;
};

inline Summary Summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) return {};
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

inline void PrintSummary(const char* label, const Summary& summary, const char* unit) {
    std::printf("%s: median %.2f %s (%.2f to %.2f)\n", label, summary.median, unit, summary.low, summary.high);
}

inline double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

inline void PrintPeakMemory() { std::printf("peak resident memory: %.1f MiB\n", PeakResidentMiB()); }

}  // namespace bench
