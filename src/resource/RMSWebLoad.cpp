#include "resource/RMSWebLoad.h"

#include "pack/CompressManager.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "resource/NeritResourceManager.h"
#include "resource/StoredFile.h"
#include "runtime/Coroutines.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// GetErrorState turns this into SaveDataError.
constexpr const char* kUnpackFailure = "Disk full";
void CreateParent(const fs::path& path) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
}

std::string ResourceListFileName() {
    return std::string(pack::CompressBase::RESOURCES_LIST_FILENAME) +
           std::string(pack::CompressBase::RESOURCES_LIST_EXTENSION);
}

std::optional<pack::Bytes> ReadIfPresent(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return StoredFile::Read(file);
}

// Puts a file back as it was: its old bytes, or no file.
void Restore(const fs::path& file, const std::optional<pack::Bytes>& before) {
    if (before) StoredFile::Write(file, *before);
    else StoredFile::RemoveQuietly(file);
}

// Runs `task` nested, noting its failure (logged) in `failed` instead of
// ending the caller: an outer level stops as soon as an inner one fails.
platform::Routine Attempt(platform::Routine task, std::shared_ptr<bool> failed) {
    for (;;) {
        bool running = false;
        try {
            running = task.MoveNext();
        } catch (const std::exception& error) {
            platform::Log::Error(error.what());
            *failed = true;
            co_return;
        }
        if (!running) co_return;
        platform::YieldValue value = task.TakeCurrent();
        if (auto* nested = std::get_if<platform::Routine>(&value)) {
            co_yield Attempt(std::move(*nested), failed);
            if (*failed) co_return;
        } else {
            co_yield std::move(value);
        }
    }
}

}  // namespace

void RMSWebLoad::Download(BundleInfo bundleInfo, std::string loadPath, fs::path savePath, bool isPackage,
                          Callback callback) {
    progress_.Added(bundleInfo.size);
    platform::Log::Info("Add Download : " + bundleInfo.name);
    auto state = std::make_shared<RequestState>();
    state->bundleInfo = std::move(bundleInfo);
    state->loadPath = std::move(loadPath);
    state->savePath = std::move(savePath);
    state->isPackage = isPackage;
    state->callback = std::move(callback);
    downloadList_.push_back(std::move(state));
}

bool RMSWebLoad::done() {
    if (downloadList_.empty() && decompressQueue_.empty() && !unpacking()) {
        Reset();
        return true;
    }
    if (progress_.ReportError()) {
        Reset();
        return true;
    }
    StartNextDownload();
    StartNextDecompress();
    progress_.Advance();
    return false;
}

bool RMSWebLoad::downloadDone() { return progress_.totalDownloadSize > 0 && downloadList_.empty(); }

void RMSWebLoad::StartNextDownload() {
    if (downloadList_.empty() || progress_.curWebRequestCount >= LOADING_LIMIT) return;
    auto next = std::find_if(downloadList_.begin(), downloadList_.end(), [](const auto& s) { return !s->isDownload; });
    if (next == downloadList_.end()) return;
    std::shared_ptr<RequestState> state = *next;
    state->isDownload = true;
    progress_.curWebRequestCount += 1;
    std::weak_ptr<RequestState> weak = state;
    state->task = Coroutines::Start(DownloadTask(state), [weak](CoroutineInfo&, ENotifyCause cause) {
        // Creating the download file's folder is the only step that can raise.
        if (cause == ENotifyCause::Error) progress_.Fail(kUnpackFailure);
        if (auto ended = weak.lock()) ended->task.reset();
    });
}

void RMSWebLoad::StartNextDecompress() {
    if (unpacking() || decompressQueue_.empty()) return;
    std::shared_ptr<RequestState> state = std::move(decompressQueue_.front());
    decompressQueue_.pop_front();
    // An error escaping the task (an unreadable download, a list that cannot
    // be written) is an unpacking failure like a bad stream.
    decompressCoroutine_ = Coroutines::Start(DecompressTask(std::move(state)), [](CoroutineInfo&, ENotifyCause cause) {
        if (cause == ENotifyCause::Error) progress_.Fail(kUnpackFailure);
    });
}

platform::Routine RMSWebLoad::DownloadTask(std::shared_ptr<RequestState> state) {
    platform::Log::Info("Start Download : " + state->loadPath);
    progress_.Started(state->bundleInfo.size);
    state->request = platform::WebRequest::Get(state->loadPath)->SendWebRequest();
    co_yield state->request;
    if (state->request->failed()) {
        progress_.Fail(state->request->error());
        state->request.reset();
        co_return;
    }
    CreateParent(state->savePath);
    try {
        // The whole file or none: a short download file is never unpacked.
        StoredFile::Write(state->savePath, state->request->data());
    } catch (const platform::IoError& error) {
        progress_.Fail(std::string(kUnpackFailure) + " : " + error.what());
        state->request.reset();
        co_return;
    }
    progress_.Arrived();
    co_yield nullptr;
    state->request.reset();
    std::erase(downloadList_, state);
    progress_.totalDecompressCount += 1;
    progress_.curWebRequestCount -= 1;
    decompressQueue_.push_back(std::move(state));
}

platform::Routine RMSWebLoad::DecompressTask(std::shared_ptr<RequestState> state) {
    auto failed = std::make_shared<bool>(false);
    pack::Bytes bytes = StoredFile::Read(state->savePath);
    if (state->isPackage) {
        // A pack may carry the stored resource list: one that fails half-way
        // must not leave a list naming archives it did not put in place.
        const fs::path list = NeritResourceManager::GetResourceLocalPath(ResourceListFileName());
        const std::optional<pack::Bytes> listBefore = ReadIfPresent(list);
        co_yield Attempt(pack::CompressManager::DataReadAndDecompress(std::move(bytes)), failed);
        if (*failed) Restore(list, listBefore);
    } else {
        // Unpacked beside the archive and moved over it once complete, so a
        // failed or interrupted unpacking never leaves a short archive.
        const fs::path archive = NeritResourceManager::GetResourceLocalPath(state->bundleInfo.name + ".bndl");
        const fs::path partial = StoredFile::PartialName(archive);
        CreateParent(archive);
        co_yield Attempt(pack::CompressManager::Decompress(std::move(bytes), partial), failed);
        if (!*failed) fs::rename(partial, archive);
        else StoredFile::RemoveQuietly(partial);
    }
    if (*failed) {
        // The download file stays for the next attempt; nothing is recorded.
        progress_.Fail(kUnpackFailure);
        co_return;
    }
    platform::Log::Info("Decompress Done : " + state->bundleInfo.name);
    StoredFile::RemoveQuietly(state->savePath);
    progress_.decompressedCount += 1;
    if (state->callback) state->callback(state->bundleInfo);
    decompressCoroutine_.reset();
}

void RMSWebLoad::Reset() {
    EndDownloads(downloadList_);
    decompressQueue_.clear();
    if (decompressCoroutine_) decompressCoroutine_->Stop();
    decompressCoroutine_.reset();
    progress_.ResetCounters();
}

}  // namespace quarnel
