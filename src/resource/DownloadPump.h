#pragma once

#include "platform/core/Log.h"
#include "platform/engine/Routine.h"
#include "platform/web/LogAddress.h"
#include "platform/web/WebRequest.h"
#include "resource/DownloadPumpProgress.h"
#include "resource/LoggedRequest.h"
#include "resource/StoredFile.h"
#include "runtime/Coroutines.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// The driver both download pumps share. Files handed to a pump are fetched
// one at a time into the store, each written whole, and queued for unpacking,
// which takes them one at a time too: the next file downloads while the
// previous one is unpacked. Polled once per frame; all state is process-wide,
// one set per pump, so one caller drives a pump at a time.
//
// A pump derives from DownloadPump<Pump, State> and supplies
//   static platform::Routine Unpack(std::shared_ptr<State>): its unpacking
//     task, which calls Unpacked() once the file is in place and otherwise
//     fails the run;
//   static bool Unpackable(const State&): false for a queued file the
//     unpacking cannot take, which ends the run in DepressError;
//   static constexpr std::string_view kDownloadStartLine: what is logged,
//     before the address, when a download starts; empty for nothing.
// State has loadPath, isDownload, task, request, downloadFile() (the download
// in the store) and downloadSize().
template <class Pump, class State>
class DownloadPump {
public:
    static constexpr int kDownloadsInFlight = 1;
    static constexpr std::int32_t Max_PreLoadAddSize = DownloadPumpProgress::Max_PreLoadAddSize;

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
    // Forgets the error of an earlier run (a new run starts clean).
    static void ClearError() { progress_.ClearError(); }

protected:
    using StatePtr = std::shared_ptr<State>;

    // Hands one file to the download.
    static void Add(StatePtr state) {
        progress_.Added(state->downloadSize());
        downloadList_.push_back(std::move(state));
    }
    // Hands one downloaded file to the unpacking.
    static void Enqueue(StatePtr state) {
        progress_.totalDecompressCount += 1;
        unpackQueue_.push_back(std::move(state));
    }
    // One poll: starts the next download and unpacking, reports the first
    // error (as the resource manager's state) and empties the pump when it is
    // finished or has failed. True when it is finished or has failed.
    static bool Poll();
    // Ends running downloads and the unpacking and empties the pump; the
    // error text stays.
    static void Empty();
    // Called by the unpacking task once its file is in place.
    static void Unpacked() {
        progress_.decompressedCount += 1;
        unpacking_.reset();
    }
    // Nothing waits for or is in download.
    static bool downloadsDone() { return downloadList_.empty(); }
    // Nothing waits for or is in download or unpacking.
    static bool idle() { return downloadList_.empty() && unpackQueue_.empty() && !unpacking_; }
    static void Fail(const std::string& text) { progress_.Fail(text); }

private:
    static void StartNextDownload();
    // False when the next queued file cannot be unpacked.
    static bool StartNextUnpacking();
    static platform::Routine DownloadTask(StatePtr state);

    static inline std::vector<StatePtr> downloadList_;
    static inline std::deque<StatePtr> unpackQueue_;
    static inline std::shared_ptr<CoroutineInfo> unpacking_;
    static inline DownloadPumpProgress progress_;
};

template <class Pump, class State>
bool DownloadPump<Pump, State>::Poll() {
    if (idle()) {
        Empty();
        return true;
    }
    if (progress_.ReportError()) {
        Empty();
        return true;
    }
    StartNextDownload();
    if (!StartNextUnpacking()) {
        DownloadPumpProgress::ReportUnpackableEntry();
        Empty();
        return true;
    }
    progress_.Advance();
    return false;
}

template <class Pump, class State>
void DownloadPump<Pump, State>::StartNextDownload() {
    if (progress_.curWebRequestCount >= kDownloadsInFlight) return;
    auto next = std::find_if(downloadList_.begin(), downloadList_.end(), [](const auto& s) { return !s->isDownload; });
    if (next == downloadList_.end()) return;
    StatePtr state = *next;
    if constexpr (!Pump::kDownloadStartLine.empty()) {
        platform::Log::Info(std::string(Pump::kDownloadStartLine) + platform::LogAddress(state->loadPath));
    }
    state->isDownload = true;
    progress_.curWebRequestCount += 1;
    std::weak_ptr<State> weak = state;
    state->task = Coroutines::Start(DownloadTask(state), [weak](CoroutineInfo&, ENotifyCause cause) {
        // The store's failures are caught in the task; what else escapes
        // (a request that cannot be made) must still end the run.
        if (cause == ENotifyCause::Error) progress_.Fail(DownloadPumpProgress::kUnpackFailure);
        if (auto ended = weak.lock()) ended->task.reset();
    });
}

template <class Pump, class State>
bool DownloadPump<Pump, State>::StartNextUnpacking() {
    if (unpacking_ || unpackQueue_.empty()) return true;
    StatePtr state = std::move(unpackQueue_.front());
    unpackQueue_.pop_front();
    if (!Pump::Unpackable(*state)) return false;
    // An error escaping the task (an unreadable download, a list that cannot
    // be written) is an unpacking failure like a bad stream.
    unpacking_ = Coroutines::Start(Pump::Unpack(std::move(state)), [](CoroutineInfo&, ENotifyCause cause) {
        if (cause == ENotifyCause::Error) progress_.Fail(DownloadPumpProgress::kUnpackFailure);
    });
    return true;
}

template <class Pump, class State>
platform::Routine DownloadPump<Pump, State>::DownloadTask(StatePtr state) {
    platform::Log::Info("Start Download : " + platform::LogAddress(state->loadPath));
    progress_.Started(state->downloadSize());
    state->request = platform::WebRequest::Get(state->loadPath)->SendWebRequest();
    co_yield state->request;
    if (FailedLogged(*state->request, state->loadPath)) {
        progress_.Fail(state->request->error());
        state->request.reset();
        co_return;
    }
    try {
        const std::filesystem::path& file = state->downloadFile();
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        // The whole file or none: a short download is never unpacked.
        StoredFile::Write(file, state->request->data());
    } catch (const std::exception& error) {
        progress_.Fail(std::string(DownloadPumpProgress::kUnpackFailure) + " : " + error.what());
        state->request.reset();
        co_return;
    }
    progress_.Arrived();
    co_yield nullptr;
    state->request.reset();
    std::erase(downloadList_, state);
    progress_.curWebRequestCount -= 1;
    Enqueue(std::move(state));
}

template <class Pump, class State>
void DownloadPump<Pump, State>::Empty() {
    for (const auto& state : downloadList_) {
        if (state->task) state->task->Stop();
        if (state->request) state->request->Abort();
        state->task.reset();
    }
    downloadList_.clear();
    unpackQueue_.clear();
    if (unpacking_) unpacking_->Stop();
    unpacking_.reset();
    progress_.ResetCounters();
}

}  // namespace quarnel
