/*
 * Keeps a download run's counters and its first error, and turns that error into the resource
 * manager's state. Sizes enter through wrapping 32-bit sums, and the estimate in downloadedSize
 * follows preloadedSize in capped steps.
 */
#include "resource/DownloadPumpProgress.h"

#include "platform/core/Log.h"
#include "resource/NeritResourceManager.h"
#include "resource/WrappingSum.h"

#include <algorithm>

namespace quarnel {

void DownloadPumpProgress::Added(std::int64_t size) { totalDownloadSize = AddWrapping(totalDownloadSize, size); }

void DownloadPumpProgress::Started(std::int64_t size) { preloadedSize = AddWrapping(preloadedSize, size); }

// Taking the larger value keeps the estimate from moving backwards.
void DownloadPumpProgress::Arrived() { downloadedSize = std::max(downloadedSize, preloadedSize); }

void DownloadPumpProgress::Advance() {
    // The step is cut off at the target: going from 200000 toward 250000, a full step would give
    // 313664, so 250000 is stored.
    if (downloadedSize < preloadedSize) downloadedSize = std::min(downloadedSize + Max_PreLoadAddSize, preloadedSize);
}

void DownloadPumpProgress::Fail(const std::string& text) {
    if (errorMsg.empty()) errorMsg = text;
}

bool DownloadPumpProgress::ReportError() const {
    if (errorMsg.empty()) return false;
    platform::Log::Error(errorMsg);
    NeritResourceManager::setState(NeritResourceManager::GetErrorState(errorMsg));
    return true;
}

void DownloadPumpProgress::ReportUnpackableEntry() {
    NeritResourceManager::setState(NeritResourceManager::EState::DepressError);
}

void DownloadPumpProgress::ResetCounters() {
    downloadedSize = 0;
    preloadedSize = 0;
    totalDownloadSize = 0;
    decompressedCount = 0;
    totalDecompressCount = 0;
    curWebRequestCount = 0;
}

}  // namespace quarnel
