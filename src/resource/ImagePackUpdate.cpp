/*
 * Brings the unpacked image store in line with downloaded lists, one list after another, inside a
 * coroutine. Each list is fetched, split into lines and compared with the local record; a line is
 * then skipped, added to the size totals or handed to the packed downloader. A failed store step
 * or list request ends the whole routine with the done flag still false. With `checkSize` set no
 * line is downloaded, yet outdated copies are still removed.
 */
#include "platform/core/Log.h"
#include "platform/web/LogAddress.h"
#include "resource/ImagePackRecord.h"
#include "resource/LoggedRequest.h"
#include "resource/NeritResourceManager.h"
#include "resource/RMSPackedLoad.h"
#include "resource/StoreStep.h"
#include "resource/TextListRecord.h"
#include "runtime/Coroutines.h"

#include <charconv>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;

constexpr const char* kJmaList = "Jma.dat";

// Numbered role picture archives (second "_" part 1 to 100) are replaced
// wholesale by the list; others, like the first pack, stay.
bool IsNumberedArchive(const fs::path& file) {
    if (file.extension() != ".jmxa") return false;
    const std::string stem = file.stem().string();
    const std::size_t first = stem.find('_');
    if (first == std::string::npos) return false;
    // For "role_12_a" the underscores are at 4 and 7, so the part has 7 - 4 - 1 = 2 characters,
    // "12". Without a second underscore the count is huge and substr stops at the end, so
    // "role_12" gives "12" too.
    const std::string_view part = std::string_view(stem).substr(first + 1, stem.find('_', first + 1) - first - 1);
    int number = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
    // Having to reach the end of the part rejects "12a", which from_chars would otherwise read as
    // 12.
    return !part.empty() && error == std::errc() && end == part.data() + part.size() && number >= 1 && number <= 100;
}

void RemoveNumberedArchives() {
    const fs::path folder = R::GetResourceLocalPath("Jma");
    if (!fs::is_directory(folder)) return;
    // Collected first, since it is unspecified whether a directory iterator notices entries
    // removed during its walk.
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && IsNumberedArchive(entry.path())) doomed.push_back(entry.path());
    }
    for (const fs::path& file : doomed) fs::remove(file);
}

bool Exists(const fs::path& path, std::int32_t size) {
    std::error_code missing;
    const std::uintmax_t length = fs::file_size(path, missing);
    // The error test matters for a listed size of -1, which converts to the very value file_size
    // returns on failure.
    return !missing && length == static_cast<std::uintmax_t>(size);
}

enum class ENext { Skip, Fetch };

// Sorts one list line: current files and complete earlier downloads (handed
// to the unpacking) need no fetch; outdated copies are removed first.
ENext Examine(const std::string& listName, const TextListRecord& line, const std::map<std::string, std::string>& record,
              PackedResourceInfo& info) {
    const fs::path local = R::GetResourceLocalPath(line.localPath);
    fs::create_directories(local.parent_path());
    const auto recorded = record.find(line.localPath);
    if (recorded != record.end() && fs::exists(local)) {
        if (line.Matches(recorded->second) && Exists(local, line.size)) return ENext::Skip;
        fs::remove(local);
    }
    fs::path packedFile = local;
    packedFile += ".lz4";
    info = {listName, line.localPath, local, packedFile, line.packedSize};
    // A packed file of the listed length counts as a finished download; a partial one falls
    // through, is removed and fetched anew.
    if (Exists(packedFile, line.packedSize)) {
        RMSPackedLoad::Drepress(info);
        return ENext::Skip;
    }
    fs::remove(packedFile);
    return ENext::Fetch;
}

// Both parameters are taken by value because the coroutine can outlive the call that starts it; a
// reference to the list names would dangle.
platform::Routine UpdateImagePackTask(bool checkSize, std::vector<std::string> txtName) {
    for (const std::string& name : txtName) {
        const std::string listAddress = R::GetResourcePackedPath(name);
        // The name also names the local record: it must stay inside the store.
        if (!TextListRecord::IsSafeRelativePath(name)) {
            platform::Log::Error(platform::LogAddress(listAddress) + " : list name leaves the store");
            R::ShowErrorMsg(R::ERRORTEXT_CONTENT_PACK);
            co_return;
        }
        if (name == kJmaList && !StoreStep(RemoveNumberedArchives)) co_return;

        auto list = SendLogged("Load ", listAddress);
        co_yield list;
        if (FailedLogged(*list, listAddress)) {
            R::ShowErrorMsg(R::ERRORTEXT_CONTENT_PACK);
            co_return;
        }
        const std::vector<std::string> lines = TextListRecord::SplitLines(list->text());
        list.reset();

        std::map<std::string, std::string> record;
        if (!StoreStep([&] { record = ImagePackRecord::LoadFolded(R::GetResourceLocalPath(name)); })) co_return;

        for (const std::string& text : lines) {
            std::optional<TextListRecord> line = TextListRecord::Parse(text);
            if (!line) continue;
            PackedResourceInfo info;
            ENext next = ENext::Skip;
            if (!StoreStep([&] { next = Examine(name, *line, record, info); })) co_return;
            if (next == ENext::Skip) continue;
            if (checkSize) {
                R::currentDownloadSize += line->packedSize;
                R::currentDepressSize += line->size;
                continue;
            }
            RMSPackedLoad::Download(std::move(info), R::GetResourcePackedPath(line->path + ".lz4"));
            // Hands control back after each started download, so a long list does not start all of
            // them in one step.
            co_yield nullptr;
        }
    }
    // Means that every list has been sorted, not that the files have arrived; the loop below waits
    // for those.
    R::checkImageDone = true;
    while (!RMSPackedLoad::packedDownloadDone()) co_yield nullptr;
}

}  // namespace

void NeritResourceManager::UpdateImagePack(bool checkSize, std::vector<std::string> txtName) {
    checkImageDone = false;
    RMSPackedLoad::ClearError();
    Coroutines::Start(UpdateImagePackTask(checkSize, std::move(txtName)));
}

}  // namespace quarnel
