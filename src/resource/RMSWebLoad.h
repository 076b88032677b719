#pragma once

#include "platform/engine/Routine.h"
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
    // Bytes by which downloadedSize advances per poll.
    static constexpr std::int32_t Max_PreLoadAddSize = 113664;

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
    static void ClearError() { errorMsg_.clear(); }

    // Progress estimate for a bar: moves toward preloadedSize by
    // Max_PreLoadAddSize per poll and jumps to it when a file arrives.
    static std::int32_t downloadedSize() { return downloadedSize_; }
    // Sizes of the files whose download has started.
    static std::int32_t preloadedSize() { return preloadedSize_; }
    // Sizes of every file handed to the pump.
    static std::int32_t totalDownloadSize() { return totalDownloadSize_; }
    static std::int32_t decompressedCount() { return decompressedCount_; }
    static std::int32_t totalDecompressCount() { return totalDecompressCount_; }
    static int curWebRequestCount() { return curWebRequestCount_; }
    static const std::string& errorMsg() { return errorMsg_; }

private:
    static platform::Routine DownloadTask(std::shared_ptr<RequestState> state);
    static platform::Routine DecompressTask(std::shared_ptr<RequestState> state);
    static void StartNextDownload();
    static void StartNextDecompress();
    static bool unpacking() { return decompressCoroutine_ != nullptr; }
    static void Fail(const std::string& text);

    static inline std::vector<std::shared_ptr<RequestState>> downloadList_;
    static inline std::deque<std::shared_ptr<RequestState>> decompressQueue_;
    static inline std::shared_ptr<CoroutineInfo> decompressCoroutine_;
    static inline std::int32_t downloadedSize_ = 0;
    static inline std::int32_t preloadedSize_ = 0;
    static inline std::int32_t totalDownloadSize_ = 0;
    static inline std::int32_t decompressedCount_ = 0;
    static inline std::int32_t totalDecompressCount_ = 0;
    static inline int curWebRequestCount_ = 0;
    static inline std::string errorMsg_;
};

}  // namespace quarnel
