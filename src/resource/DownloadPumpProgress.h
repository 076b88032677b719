#pragma once

#include <cstdint>
#include <string>

namespace quarnel {

// What both download pumps keep of a run: the size and file counters, the
// progress estimate for a bar and the first error. Main thread only.
class DownloadPumpProgress {
public:
    // Bytes by which downloadedSize advances per poll.
    static constexpr std::int32_t Max_PreLoadAddSize = 113664;
    // The error text of a file that cannot be stored or unpacked;
    // GetErrorState turns it into SaveDataError.
    static constexpr const char* kUnpackFailure = "Disk full";

    // A file of `size` bytes was handed to the pump.
    void Added(std::int64_t size);
    // Its download began.
    void Started(std::int64_t size);
    // A download is in the store: the estimate jumps to what has started.
    void Arrived();
    // Once per poll: the estimate moves toward what has started.
    void Advance();
    // The first error of a run wins.
    void Fail(const std::string& text);
    // Logs the first error and sets the resource manager's state from it;
    // false when there is none.
    bool ReportError() const;
    // A queued file without its files: the resource manager's state becomes
    // DepressError.
    static void ReportUnpackableEntry();
    // Zeroes the counters; the error text stays.
    void ResetCounters();
    void ClearError() { errorMsg.clear(); }

    // Estimate shown as downloaded.
    std::int32_t downloadedSize = 0;
    // Sizes of the files whose download has started.
    std::int32_t preloadedSize = 0;
    // Sizes of every file handed to the pump.
    std::int32_t totalDownloadSize = 0;
    std::int32_t decompressedCount = 0;
    std::int32_t totalDecompressCount = 0;
    int curWebRequestCount = 0;
    std::string errorMsg;
};

}  // namespace quarnel
