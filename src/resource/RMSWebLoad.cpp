#include "resource/RMSWebLoad.h"

#include "pack/CompressManager.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/Log.h"
#include "resource/NeritResourceManager.h"
#include "resource/StoredFile.h"
#include "runtime/Coroutines.h"

#include <system_error>
#include <vector>

namespace quarnel {
namespace {

namespace fs = std::filesystem;

std::string ResourceListFileName() {
    return std::string(pack::CompressBase::RESOURCES_LIST_FILENAME) +
           std::string(pack::CompressBase::RESOURCES_LIST_EXTENSION);
}

void RemoveFolderQuietly(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Moves every unpacked file of a pack over its stored copy, the resource list
// last: a move cut short leaves archives newer than the list, never a list
// naming an archive that is not in place.
void PlaceUnpacked(const fs::path& staging) {
    const std::string list = ResourceListFileName();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(staging)) {
        if (entry.path().filename() != list) files.push_back(entry.path());
    }
    if (fs::exists(staging / list)) files.push_back(staging / list);
    for (const fs::path& file : files) {
        fs::rename(file, NeritResourceManager::GetResourceLocalPath(file.filename().string()));
    }
}

// The pack reader writes into a folder beside the download; its files replace
// the stored ones only once every entry is whole, so a pack that fails
// half-way leaves the stored archives and their list as they were.
platform::Routine UnpackPack(pack::Bytes bytes, fs::path download, std::shared_ptr<bool> failed) {
    const fs::path staging = StoredFile::PartialName(download);
    RemoveFolderQuietly(staging);
    fs::create_directories(staging);
    co_yield Coroutines::Attempt(pack::CompressManager::DataReadAndDecompress(std::move(bytes), staging), failed);
    if (!*failed) PlaceUnpacked(staging);
    RemoveFolderQuietly(staging);
}

// Unpacked beside the archive and moved over it once whole, so a failed or
// interrupted unpacking never leaves a short archive.
platform::Routine UnpackArchive(pack::Bytes bytes, fs::path archive, std::shared_ptr<bool> failed) {
    fs::create_directories(archive.parent_path());
    platform::FileReplacement unpacked(std::move(archive));
    co_yield Coroutines::Attempt(pack::CompressManager::Decompress(std::move(bytes), unpacked.partial()), failed);
    if (!*failed) unpacked.Commit();
}

}  // namespace

void RMSWebLoad::Download(BundleInfo bundleInfo, std::string loadPath, fs::path savePath, bool isPackage,
                          Callback callback) {
    platform::Log::Info("Add Download : " + bundleInfo.name);
    auto state = std::make_shared<RequestState>();
    state->bundleInfo = std::move(bundleInfo);
    state->loadPath = std::move(loadPath);
    state->savePath = std::move(savePath);
    state->isPackage = isPackage;
    state->callback = std::move(callback);
    Add(std::move(state));
}

platform::Routine RMSWebLoad::Unpack(std::shared_ptr<RequestState> state) {
    auto failed = std::make_shared<bool>(false);
    pack::Bytes bytes = StoredFile::Read(state->savePath);
    if (state->isPackage) {
        co_yield UnpackPack(std::move(bytes), state->savePath, failed);
    } else {
        const fs::path archive = NeritResourceManager::GetResourceLocalPath(state->bundleInfo.name + ".bndl");
        co_yield UnpackArchive(std::move(bytes), archive, failed);
    }
    if (*failed) {
        // The download file stays for the next attempt; nothing is recorded.
        Fail(DownloadPumpProgress::kUnpackFailure);
        co_return;
    }
    platform::Log::Info("Decompress Done : " + state->bundleInfo.name);
    StoredFile::RemoveQuietly(state->savePath);
    // Recorded before the unpacking counts as done: a record that cannot be
    // written fails the run instead of passing unnoticed.
    if (state->callback) state->callback(state->bundleInfo);
    Unpacked();
}

}  // namespace quarnel
