#include "platform/engine/Time.h"
#include "platform/web/WebRequest.h"
#include "resource/ExtensionUtil.h"
#include "resource/NeritResourceManager.h"
#include "resource/StoredFile.h"
#include "resource/TextListRecord.h"
#include "runtime/Coroutines.h"
#include "script/Util.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;

bool Failed(const platform::WebRequest& request) { return request.isNetworkError() || request.isHttpError(); }

// True when the stored file matches the list's checksum; a stale copy is
// deleted (a failed download then leaves the file missing, never stale).
bool StoredFileIsCurrent(const fs::path& local, const TextListRecord& record) {
    if (!fs::exists(local)) return false;
    if (record.Matches(ExtensionUtil::MD5(StoredFile::Read(local)))) return true;
    fs::remove(local);
    return false;
}

platform::Routine UpdateDataPackedTask(bool checkSize, std::vector<std::string> txtName) {
    const double startTime = platform::Time::realtimeSinceStartup();
    // Every list is fetched before any file is touched: a missing list
    // changes nothing.
    std::vector<std::vector<std::string>> lists;
    for (const std::string& name : txtName) {
        const std::string listAddress = R::GetResourcePackedPath(name);
        auto list = platform::WebRequest::Get(listAddress)->SendWebRequest();
        Util::Log("Load " + listAddress);
        co_yield list;
        if (Failed(*list)) {
            Util::LogError(listAddress + " : " + list->error());
            R::ShowErrorMsg(R::ERRORTEXT_CONTENT_PACK);
            co_return;
        }
        lists.push_back(TextListRecord::SplitLines(list->text()));
        R::dataPackedDownloadCount += static_cast<float>(lists.back().size());
    }

    for (const auto& lines : lists) {
        for (const std::string& text : lines) {
            // Empty lines and paths that would leave the store are skipped uncounted.
            std::optional<TextListRecord> record = TextListRecord::Parse(text);
            if (!record) continue;
            const fs::path local = R::GetResourceLocalPath(record->localPath);
            bool current = false;
            try {
                fs::create_directories(local.parent_path());
                current = StoredFileIsCurrent(local, *record);
            } catch (const std::exception& error) {
                Util::LogError(error.what());
                R::setState(R::EState::SaveDataError);
                co_return;
            }
            if (current) {
                R::dataPackedCount += 1;
                continue;
            }
            if (checkSize) {
                R::currentDownloadSize += record->size;
                R::currentDepressSize += record->size;
                continue;
            }
            const std::string address = R::GetResourcePackedPath(record->path);
            auto request = platform::WebRequest::Get(address)->SendWebRequest();
            Util::Log("Update Data : " + address);
            co_yield request;
            if (Failed(*request)) {
                Util::LogError(address + " : " + request->error());
                continue;
            }
            bool stored = true;
            try {
                StoredFile::Write(local, request->data());
            } catch (const std::exception& error) {
                // A full disk: no truncated file stays, and the update stops
                // with the storage dialog rather than a silent stall.
                Util::LogError(error.what());
                R::setState(R::EState::SaveDataError);
                stored = false;
            }
            if (!stored) co_return;
            R::dataPackedCount += 1;
        }
    }

    co_yield platform::WaitForEndOfFrame{};
    Util::ClearMemory();
    R::dataDownloadDone = true;
    Util::Log("Update All Data Done !! Time = " + std::to_string(platform::Time::realtimeSinceStartup() - startTime));
}

}  // namespace

void NeritResourceManager::UpdateDataPacked(bool checkSize, std::vector<std::string> txtName) {
    dataPackedCount = 0;
    dataPackedDownloadCount = 0;
    dataDownloadDone = false;
    Coroutines::Start(UpdateDataPackedTask(checkSize, std::move(txtName)));
}

}  // namespace quarnel
