#include "resource/RMSWebLoad.h"

#include "pack/CompressManager.h"
#include "platform/core/Log.h"
#include "resource/NeritResourceManager.h"
#include "resource/StoredFile.h"
#include "runtime/Coroutines.h"

#include <optional>
#include <system_error>

namespace quarnel {
namespace {

namespace fs = std::filesystem;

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

// A pack may carry the stored resource list: one that fails half-way must not
// leave a list naming archives it did not put in place.
platform::Routine UnpackPack(pack::Bytes bytes, std::shared_ptr<bool> failed) {
    const fs::path list = NeritResourceManager::GetResourceLocalPath(ResourceListFileName());
    const std::optional<pack::Bytes> listBefore = ReadIfPresent(list);
    co_yield Coroutines::Attempt(pack::CompressManager::DataReadAndDecompress(std::move(bytes)), failed);
    if (*failed) Restore(list, listBefore);
}

// Unpacked beside the archive and moved over it once whole, so a failed or
// interrupted unpacking never leaves a short archive.
platform::Routine UnpackArchive(pack::Bytes bytes, fs::path archive, std::shared_ptr<bool> failed) {
    const fs::path partial = StoredFile::PartialName(archive);
    fs::create_directories(archive.parent_path());
    co_yield Coroutines::Attempt(pack::CompressManager::Decompress(std::move(bytes), partial), failed);
    if (!*failed) fs::rename(partial, archive);
    else StoredFile::RemoveQuietly(partial);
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
        co_yield UnpackPack(std::move(bytes), failed);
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
