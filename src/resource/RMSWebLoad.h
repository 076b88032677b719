#pragma once

#include "platform/engine/Routine.h"
#include "resource/DownloadPumpProgress.h"
#include "resource/RequestState.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace quarnel {

class CoroutineInfo;

// The package and archive download pump: fetches one file at a time into the
// store and unpacks the downloaded files one at a time (the next file
// downloads while the previous one is unpacked). Driven by polling done()
// once per frame; all state is process-wide, so one caller drives it at a
// time.
class RMSWebLoad {
public:
    static constexpr int LOADING_LIMIT = 1;
    static constexpr std::int32_t Max_PreLoadAddSize = DownloadPumpProgress::Max_PreLoadAddSize;

    using Callback = std::function<void(const BundleInfo&)>;

    // Hands one file to the pump: a pack is unpacked into the store by the
    // pack reader, an archive's LZ4 stream into name + ".bndl".
    static void Download(BundleInfo bundleInfo, std::string loadPath, std::filesystem::path savePath, bool isPackage,
                         Callback callback);
    // One poll: starts the next download and unpacking, reports the first
    // error (as the resource manager's state) and resets the pump when it is
    // finished or has failed. True when it is finished or has failed.
    static bool done();
    // Files were handed over and all of them have been downloaded.
    static bool downloadDone();
    // Ends running downloads and the unpacking and empties the pump; the
    // error text stays.
    static void Reset();
    // Forgets the error of an earlier run (a new full download starts clean).
    static void ClearError() { progress_.ClearError(); }

    // Progress estimate for a bar: moves toward preloadedSize by
    // Max_PreLoadAddSize per poll and jumps to it when a file arrives.
    static std::int32_t downloadedSize() { return progress_.downloadedSize; }
    // Sizes of the files whose download has started.
    static std::int32_t preloadedSize() { return progress_.preloadedSize; }
    // Sizes of every file handed to the pump.
    static std::int32_t totalDownloadSize() { return progress_.totalDownloadSize; }
    static std::int32_t decompressedCount() { return progress_.decompressedCount; }
    static std::int32_t totalDecompressCount() { return progress_.totalDecompressCount; }
    static int curWebRequestCount() { return progress_.curWebRequestCount; }
    static const std::string& errorMsg() { return progress_.errorMsg; }

private:
    static platform::Routine DownloadTask(std::shared_ptr<RequestState> state);
    static platform::Routine DecompressTask(std::shared_ptr<RequestState> state);
    static void StartNextDownload();
    static void StartNextDecompress();
    static bool unpacking() { return decompressCoroutine_ != nullptr; }

    static inline std::vector<std::shared_ptr<RequestState>> downloadList_;
    static inline std::deque<std::shared_ptr<RequestState>> decompressQueue_;
    static inline std::shared_ptr<CoroutineInfo> decompressCoroutine_;
    static inline DownloadPumpProgress progress_;
};

}  // namespace quarnel
