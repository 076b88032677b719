#include "resource/NeritResourceManager.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/web/LogAddress.h"
#include "resource/LoggedRequest.h"
#include "resource/MemoryRelease.h"
#include "resource/RMSData.h"
#include "resource/RMSWebLoad.h"
#include "resource/StoredFile.h"
#include "resource/TextListRecord.h"
#include "resource/WrappingSum.h"
#include "runtime/Coroutines.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;
using FetchedList = std::shared_ptr<std::optional<BundleContainer>>;

constexpr const char* kPackageList = "BasePackageList.dat";
constexpr const char* kPatchList = "PatchDataList.dat";
constexpr const char* kResourceList = "ResourceList.dat";

std::optional<BundleContainer>& List() { return R::instance().bundleContainer; }

BundleContainer& ListOrEmpty() {
    if (!List()) List().emplace();
    return *List();
}

// A stored list; none when it is missing or empty, and none (logged) when it
// cannot be read: its entries are then fetched again.
std::optional<BundleContainer> ReadStoredList(const char* fileName) {
    try {
        return BundleContainer::LoadStored(R::GetResourceLocalPath(fileName));
    } catch (const platform::Error& error) {
        platform::Log::Error(error.what());
        return std::nullopt;
    }
}

// Whole or not at all, so an interrupted write never leaves a stored list
// that names half its entries.
void StoreList(const BundleContainer& list, const char* fileName) {
    StoredFile::WriteText(R::GetResourceLocalPath(fileName), list.ToText());
}

// GETs a server list into `fetched`; leaves it none, the failure logged, when
// the request fails or the body is not a resource list.
platform::Routine FetchList(std::string address, FetchedList fetched) {
    auto request = SendLogged("Load ", address);
    co_yield request;
    if (FailedLogged(*request, address)) co_return;
    try {
        *fetched = BundleContainer::Parse(request->text());
    } catch (const platform::FormatError& error) {
        platform::Log::Error(platform::LogAddress(address) + " : " + error.what());
    }
}

// The base list while no patch has a stored version to build on.
std::string PackageListAddress(const std::optional<BundleContainer>& stored) {
    if (!stored || stored->version.empty()) {
        platform::Log::Info("Download Base Package");
        return R::GetBasePackagePath(kPackageList);
    }
    platform::Log::Info("Download Patch Package");
    return R::GetPatchDataPath(kPatchList);
}

// Entries of the server list that the stored list lacks or holds with another
// crc, in name order. Names that would leave the store are skipped.
std::vector<BundleInfo> ChangedEntries(const BundleContainer& fetched, const std::optional<BundleContainer>& stored) {
    std::vector<BundleInfo> changed;
    for (const auto& [key, entry] : fetched.bundles) {
        if (!TextListRecord::IsSafeRelativePath(entry.name)) {
            platform::Log::Warning("Skip unsafe entry name : " + entry.name);
            continue;
        }
        if (!stored || stored->IsNewOrChanged(entry)) changed.push_back(entry);
    }
    return changed;
}

bool StopsDownloads(R::EState state) {
    return state == R::EState::LoadDataError || state == R::EState::SaveDataError;
}

bool IsErrorState(R::EState state) {
    return state == R::EState::LoadCheckError || state == R::EState::LoadDataError ||
           state == R::EState::DepressError || state == R::EState::SaveDataError;
}

void LoadCheckFailed(const std::string& line) {
    platform::Log::Error(line);
    R::setState(R::EState::LoadCheckError);
}

platform::Routine PackageSizeTask() {
    List() = ReadStoredList(kPackageList);
    auto fetched = std::make_shared<std::optional<BundleContainer>>();
    co_yield FetchList(PackageListAddress(List()), fetched);
    if (!*fetched) co_return;
    for (const BundleInfo& entry : ChangedEntries(**fetched, ListOrEmpty())) {
        R::currentDownloadSize += Wrap32(entry.size);
        co_yield nullptr;
    }
    R::checkPackageDone = true;
}

// Reads the stored resource list and fetches the server's. On failure the
// state is LoadCheckError and `fetched` stays empty; nothing is recorded.
platform::Routine FetchResourceLists(FetchedList fetched) {
    List() = ReadStoredList(kResourceList);
    co_yield FetchList(R::GetResourcePath(kResourceList), fetched);
    if (!*fetched) {
        R::setState(R::EState::LoadCheckError);
        co_return;
    }
    if (!List() || List()->bundles.empty()) {
        fetched->reset();
        LoadCheckFailed("Load Resources List Empty !!");
    }
}

platform::Routine ResourceSizeTask() {
    auto fetched = std::make_shared<std::optional<BundleContainer>>();
    co_yield FetchResourceLists(fetched);
    if (!*fetched) co_return;
    for (const BundleInfo& entry : ChangedEntries(**fetched, List())) {
        R::currentDownloadSize += Wrap32(entry.size);
        co_yield nullptr;
    }
    R::checkPackageDone = true;
}

void RecordPackage(const BundleInfo& entry) {
    ListOrEmpty().bundles[entry.name] = entry;
    StoreList(*List(), kPackageList);
}

void RecordArchive(const BundleInfo& entry) {
    ListOrEmpty().bundles[entry.name] = entry;
    StoreList(*List(), kResourceList);
}

platform::Routine DownloadAllPackage() {
    platform::Log::Info("Download All Package");
    if (StopsDownloads(R::state())) co_return;
    List() = ReadStoredList(kPackageList);
    auto fetched = std::make_shared<std::optional<BundleContainer>>();
    co_yield FetchList(PackageListAddress(List()), fetched);
    if (!*fetched || (*fetched)->bundles.empty()) {
        LoadCheckFailed("Load Package List Fail !!");
        co_return;
    }
    // Packs always come from the base package folder, whichever list named them.
    for (const BundleInfo& entry : ChangedEntries(**fetched, ListOrEmpty())) {
        RMSWebLoad::Download(entry, R::GetBasePackagePath(entry.name + ".zfp"),
                             R::GetResourceLocalPath(entry.name + ".zfp"), true, RecordPackage);
        co_yield nullptr;
    }
    while (!RMSWebLoad::done()) co_yield nullptr;
    StoreList(ListOrEmpty(), kPackageList);
    MemoryRelease::Run();
}

platform::Routine DownloadAllAsset() {
    platform::Log::Info("DownloadAllAsset");
    if (StopsDownloads(R::state())) co_return;
    auto fetched = std::make_shared<std::optional<BundleContainer>>();
    co_yield FetchResourceLists(fetched);
    if (!*fetched) co_return;
    for (const BundleInfo& entry : ChangedEntries(**fetched, List())) {
        // The download holds one archive as an LZ4 stream despite its ".zfp" name.
        RMSWebLoad::Download(entry, R::GetResourcePath(entry.name + ".bndl"),
                             R::GetResourceLocalPath(entry.name + ".zfp"), false, RecordArchive);
        co_yield nullptr;
    }
    while (!RMSWebLoad::done()) co_yield nullptr;
    // The server's version only once every changed archive is in place.
    if (RMSWebLoad::errorMsg().empty()) ListOrEmpty().version = (*fetched)->version;
    StoreList(ListOrEmpty(), kResourceList);
    MemoryRelease::Run();
}

// Asset key (file name without extension) -> its archive; the first mapping
// of a key stays.
void RebuildAssetTable(NeritResourceManager& manager) {
    manager.assets.clear();
    if (!manager.bundleContainer) return;
    for (const auto& [name, entry] : manager.bundleContainer->bundles) {
        for (const std::string& path : entry.assets) {
            const std::string key = RMSData::GetSubString(RMSData::GetSubString(path, "/", 1), ".", -1);
            if (!manager.assets.emplace(key, entry).second) platform::Log::Error("Asset Duplicate !! " + path + key);
        }
    }
}

// A full download already started: ends with it, or clears the flags after a
// failed one so that the next call downloads again.
platform::Routine WaitForStartedDownload() {
    for (;;) {
        if (R::loaded) co_return;
        if (R::state() != R::EState::Normal) {
            R::loading = false;
            R::loaded = false;
            co_return;
        }
        co_yield nullptr;
    }
}

platform::Routine LoadAllAssetsTask() {
    if (R::loading) {
        co_yield WaitForStartedDownload();
        co_return;
    }
    platform::Log::Info("DoLoadAllAssets");
    R::loading = true;
    RMSWebLoad::ClearError();
    List().emplace();
    co_yield DownloadAllPackage();
    co_yield DownloadAllAsset();
    RebuildAssetTable(R::instance());
    if (IsErrorState(R::state())) {
        R::loaded = false;
        // Shows the state's error text again.
        R::setState(R::state());
    } else {
        R::loaded = true;
    }
}

}  // namespace

void NeritResourceManager::CheckPackageSzie() {
    checkPackageDone = false;
    Coroutines::Start(PackageSizeTask());
}

void NeritResourceManager::CheckResourceSzie() {
    checkPackageDone = false;
    Coroutines::Start(ResourceSizeTask());
}

void NeritResourceManager::LoadAllAssets() {
    Coroutines::Start(LoadAllAssetsTask(), [](CoroutineInfo&, ENotifyCause cause) {
        // What escapes the download is store work (a list that cannot be
        // written or a folder that cannot be made): end it as a save error
        // rather than leave `loading` set with nothing running.
        if (cause != ENotifyCause::Error) return;
        RMSWebLoad::Reset();
        setState(EState::SaveDataError);
    });
}

bool NeritResourceManager::downloadDone() { return RMSWebLoad::downloadDone(); }

}  // namespace quarnel
