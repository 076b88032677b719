#pragma once

#include "platform/engine/Routine.h"
#include "resource/DownloadPumpProgress.h"
#include "resource/PackedRequestState.h"
#include "resource/PackedResourceInfo.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace quarnel {

class CoroutineInfo;

// The image-pack download pump: fetches one ".lz4" file at a time into the
// store, unpacks the downloaded files one at a time (a download and an
// unpacking may overlap) and records each unpacked file in its list's local
// record. Driven by polling packedDownloadDone once per frame; all state is
// process-wide, so one image-pack update runs at a time.
class RMSPackedLoad {
public:
    static constexpr int Max_WebRequestCount = 1;
    static constexpr std::int32_t Max_PreLoadAddSize = DownloadPumpProgress::Max_PreLoadAddSize;

    // Hands one file to the pump.
    static void Download(PackedResourceInfo info, std::string loadPath);
    // Hands one downloaded file to the unpacking.
    static void Drepress(PackedResourceInfo info);
    // One poll: starts the next download and unpacking, reports the first
    // error (as the resource manager's state) and resets the pump when it is
    // finished or has failed. True when it is finished or has failed.
    static bool packedDownloadDone();
    // True when handed files are all in place, or when the update examined
    // every list and had nothing to fetch.
    static bool downloadDone();
    // Ends running downloads and the unpacking and empties the pump; the
    // error text stays.
    static void PackedDataReset();
    // Appends fileName "|" MD5 of the unpacked file to the local record.
    static void WriteTxtData(const PackedResourceInfo& info);
    // Forgets the error of an earlier update (a new update starts clean).
    static void ClearError() { progress_.ClearError(); }

    // Progress estimate for a bar: moves toward preloadedSize by
    // Max_PreLoadAddSize per poll and jumps to it when a file arrives.
    static std::int32_t downloadedSize() { return progress_.downloadedSize; }
    // Packed sizes of every file handed to the pump.
    static std::int32_t totalDownloadSize() { return progress_.totalDownloadSize; }
    static std::int32_t decompressedCount() { return progress_.decompressedCount; }
    static std::int32_t totalDecompressCount() { return progress_.totalDecompressCount; }
    static int curWebRequestCount() { return progress_.curWebRequestCount; }
    static const std::string& errorMsg() { return progress_.errorMsg; }

private:
    static platform::Routine DownloadTask(std::shared_ptr<PackedRequestState> state);
    static platform::Routine DecompressTask(PackedResourceInfo info);
    static void StartNextDownload();
    static bool unpacking() { return decompressCoroutine_ != nullptr; }

    static inline std::vector<std::shared_ptr<PackedRequestState>> downloadList_;
    static inline std::deque<PackedResourceInfo> drepressQueue_;
    static inline std::shared_ptr<CoroutineInfo> decompressCoroutine_;
    static inline DownloadPumpProgress progress_;
};

}  // namespace quarnel
