#include "resource/RMSPackedLoad.h"

#include "pack/CompressManager.h"
#include "platform/core/Log.h"
#include "resource/ExtensionUtil.h"
#include "resource/ImagePackRecord.h"
#include "resource/MemoryRelease.h"
#include "resource/NeritResourceManager.h"
#include "resource/StoredFile.h"
#include "runtime/Coroutines.h"

#include <algorithm>
#include <system_error>

namespace quarnel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnpackFailure = "Disk full";

}  // namespace

void RMSPackedLoad::Download(PackedResourceInfo info, std::string loadPath) {
    progress_.Added(info.size);
    auto state = std::make_shared<PackedRequestState>();
    state->loadPath = std::move(loadPath);
    state->packedResourceInfo = std::move(info);
    downloadList_.push_back(std::move(state));
}

void RMSPackedLoad::Drepress(PackedResourceInfo info) {
    progress_.totalDecompressCount += 1;
    drepressQueue_.push_back(std::move(info));
}

bool RMSPackedLoad::packedDownloadDone() {
    if (downloadList_.empty() && drepressQueue_.empty() && !unpacking()) {
        PackedDataReset();
        return true;
    }
    if (progress_.ReportError()) {
        PackedDataReset();
        return true;
    }
    StartNextDownload();
    if (!unpacking() && !drepressQueue_.empty()) {
        PackedResourceInfo info = std::move(drepressQueue_.front());
        drepressQueue_.pop_front();
        if (info.empty()) {
            NeritResourceManager::setState(NeritResourceManager::EState::DepressError);
            PackedDataReset();
            return true;
        }
        // An error escaping the task (an unreadable download, a record that
        // cannot be written) is an unpacking failure like a bad stream.
        decompressCoroutine_ = Coroutines::Start(DecompressTask(std::move(info)), [](CoroutineInfo&, ENotifyCause cause) {
            if (cause == ENotifyCause::Error) progress_.Fail(kUnpackFailure);
        });
    }
    progress_.Advance();
    return false;
}

void RMSPackedLoad::StartNextDownload() {
    if (progress_.curWebRequestCount >= Max_WebRequestCount) return;
    auto next = std::find_if(downloadList_.begin(), downloadList_.end(), [](const auto& s) { return !s->isDownload; });
    if (next == downloadList_.end()) return;
    std::shared_ptr<PackedRequestState> state = *next;
    platform::Log::Info("Download Start : " + state->loadPath);
    state->isDownload = true;
    progress_.curWebRequestCount += 1;
    std::weak_ptr<PackedRequestState> weak = state;
    state->task = Coroutines::Start(DownloadTask(state), [weak](CoroutineInfo&, ENotifyCause cause) {
        // Writing the download is the only step that can raise.
        if (cause == ENotifyCause::Error) progress_.Fail(kUnpackFailure);
        if (auto ended = weak.lock()) ended->task.reset();
    });
}

platform::Routine RMSPackedLoad::DownloadTask(std::shared_ptr<PackedRequestState> state) {
    const PackedResourceInfo& info = state->packedResourceInfo;
    platform::Log::Info("Start Download : " + state->loadPath);
    progress_.Started(info.size);
    state->request = platform::WebRequest::Get(state->loadPath)->SendWebRequest();
    co_yield state->request;
    if (state->request->failed()) {
        progress_.Fail(state->request->error());
        state->request.reset();
        co_return;
    }
    StoredFile::Write(info.loadSavePath, state->request->data());
    progress_.Arrived();
    co_yield nullptr;
    state->request.reset();
    std::erase(downloadList_, state);
    Drepress(info);
    progress_.curWebRequestCount -= 1;
}

platform::Routine RMSPackedLoad::DecompressTask(PackedResourceInfo info) {
    if (!pack::CompressManager::DecompressCheck(StoredFile::Read(info.loadSavePath), info.depressSavePath)) {
        // Keep no partial file in the store; the download stays for the next attempt.
        StoredFile::RemoveQuietly(info.depressSavePath);
        progress_.Fail(kUnpackFailure);
        co_return;
    }
    co_yield nullptr;
    platform::Log::Info("Decompress Done : " + info.depressSavePath.string());
    // Recorded before the download goes: a failed record leaves the download
    // to be unpacked again next time.
    WriteTxtData(info);
    StoredFile::RemoveQuietly(info.loadSavePath);
    progress_.decompressedCount += 1;
    MemoryRelease::Run();
    decompressCoroutine_.reset();
}

void RMSPackedLoad::WriteTxtData(const PackedResourceInfo& info) {
    const std::string md5 = ExtensionUtil::MD5(StoredFile::Read(info.depressSavePath));
    ImagePackRecord::Append(NeritResourceManager::GetResourceLocalPath(info.txtName), info.fileName, md5);
}

void RMSPackedLoad::PackedDataReset() {
    EndDownloads(downloadList_);
    drepressQueue_.clear();
    if (decompressCoroutine_) decompressCoroutine_->Stop();
    decompressCoroutine_.reset();
    progress_.ResetCounters();
}

bool RMSPackedLoad::downloadDone() {
    // Nothing may be waiting for or in unpacking either: a downloaded file is
    // not in place yet.
    const bool idle = downloadList_.empty() && drepressQueue_.empty() && !unpacking();
    return idle && (progress_.totalDownloadSize > 0 || NeritResourceManager::checkImageDone);
}

}  // namespace quarnel
