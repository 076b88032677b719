#include "resource/RMSPackedLoad.h"

#include "pack/CompressManager.h"
#include "platform/core/Log.h"
#include "resource/ExtensionUtil.h"
#include "resource/ImagePackRecord.h"
#include "resource/MemoryRelease.h"
#include "resource/NeritResourceManager.h"
#include "resource/StoredFile.h"

namespace quarnel {

void RMSPackedLoad::Download(PackedResourceInfo info, std::string loadPath) {
    auto state = std::make_shared<PackedRequestState>();
    state->loadPath = std::move(loadPath);
    state->packedResourceInfo = std::move(info);
    Add(std::move(state));
}

void RMSPackedLoad::Drepress(PackedResourceInfo info) {
    auto state = std::make_shared<PackedRequestState>();
    state->packedResourceInfo = std::move(info);
    Enqueue(std::move(state));
}

platform::Routine RMSPackedLoad::Unpack(std::shared_ptr<PackedRequestState> state) {
    const PackedResourceInfo& info = state->packedResourceInfo;
    if (!pack::CompressManager::DecompressCheck(StoredFile::Read(info.loadSavePath), info.depressSavePath)) {
        // Keep no partial file in the store. The download goes too: one of
        // the right size is otherwise unpacked again, and fails again, at
        // every later update instead of being fetched anew.
        StoredFile::RemoveQuietly(info.depressSavePath);
        StoredFile::RemoveQuietly(info.loadSavePath);
        Fail(std::string(DownloadPumpProgress::kUnpackFailure) + " : cannot unpack " + info.loadSavePath.string());
        co_return;
    }
    co_yield nullptr;
    platform::Log::Info("Decompress Done : " + info.depressSavePath.string());
    // Recorded before the download goes: a failed record leaves the download
    // to be unpacked again next time.
    WriteTxtData(info);
    StoredFile::RemoveQuietly(info.loadSavePath);
    MemoryRelease::Run();
    Unpacked();
}

void RMSPackedLoad::WriteTxtData(const PackedResourceInfo& info) {
    const std::string md5 = ExtensionUtil::MD5(StoredFile::Read(info.depressSavePath));
    ImagePackRecord::Append(NeritResourceManager::GetResourceLocalPath(info.txtName), info.fileName, md5);
}

bool RMSPackedLoad::downloadDone() {
    // Nothing may be waiting for or in unpacking either: a downloaded file is
    // not in place yet.
    return idle() && (totalDownloadSize() > 0 || NeritResourceManager::checkImageDone);
}

}  // namespace quarnel
