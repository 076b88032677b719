/*
 * Brings the store up to date with the text lists the caller names, in a coroutine of two passes.
 * The first downloads the lists and adds up their line counts; the second compares each record
 * with its stored copy and then either sums the sizes still to fetch (checkSize) or downloads and
 * writes the file. Progress is shared through static fields of the resource manager, and
 * dataDownloadDone turns true only when the run reaches its end.
 */
#include "platform/core/Log.h"
#include "platform/engine/Time.h"
#include "resource/LoggedRequest.h"
#include "resource/MemoryRelease.h"
#include "resource/NeritResourceManager.h"
#include "resource/StoreStep.h"
#include "resource/StoredFile.h"
#include "resource/TextListRecord.h"
#include "runtime/Coroutines.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;

platform::Routine UpdateDataPackedTask(bool checkSize, std::vector<std::string> txtName) {
    const double startTime = platform::Time::realtimeSinceStartup();
    // Every list is fetched before any file is touched: a missing list
    // changes nothing.
    std::vector<std::vector<std::string>> lists;
    for (const std::string& name : txtName) {
        const std::string listAddress = R::GetResourcePackedPath(name);
        auto list = SendLogged("Load ", listAddress);
        co_yield list;
        if (FailedLogged(*list, listAddress)) {
            R::ShowErrorMsg(R::ERRORTEXT_CONTENT_PACK);
            co_return;
        }
        lists.push_back(TextListRecord::SplitLines(list->text()));
        // Lines are counted before they are parsed, so a list of 10 lines with one that Parse
        // rejects adds 10 here while dataPackedCount gains at most 9.
        R::dataPackedDownloadCount += static_cast<float>(lists.back().size());
    }

    for (const auto& lines : lists) {
        for (const std::string& text : lines) {
            // Empty lines and paths that would leave the store are skipped uncounted.
            std::optional<TextListRecord> record = TextListRecord::Parse(text);
            if (!record) continue;
            const fs::path local = R::GetResourceLocalPath(record->localPath);
            // No value ends the run with dataDownloadDone still false; true means there is nothing
            // to fetch, and false falls through to the size sum or the download.
            const std::optional<bool> current = CheckStoredCopy(local, *record);
            if (!current) co_return;
            if (*current) {
                R::dataPackedCount += 1;
                continue;
            }
            if (checkSize) {
                R::currentDownloadSize += record->size;
                R::currentDepressSize += record->size;
                continue;
            }
            const std::string address = R::GetResourcePackedPath(record->path);
            auto request = SendLogged("Update Data : ", address);
            co_yield request;
            // A failed download costs only this file: it stays uncounted and the loop goes on.
            if (FailedLogged(*request, address)) continue;
            // A full disk leaves no truncated file.
            if (!StoreStep([&] { StoredFile::Write(local, request->data()); })) co_return;
            R::dataPackedCount += 1;
        }
    }

    co_yield platform::WaitForEndOfFrame{};
    MemoryRelease::Run();
    R::dataDownloadDone = true;
    platform::Log::Info("Update All Data Done !! Time = " + std::to_string(platform::Time::realtimeSinceStartup() - startTime));
}

}  // namespace

void NeritResourceManager::UpdateDataPacked(bool checkSize, std::vector<std::string> txtName) {
    // Reset before the task starts, since the task adds to these counters.
    dataPackedCount = 0;
    dataPackedDownloadCount = 0;
    dataDownloadDone = false;
    Coroutines::Start(UpdateDataPackedTask(checkSize, std::move(txtName)));
}

}  // namespace quarnel
