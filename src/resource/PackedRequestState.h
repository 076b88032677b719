#pragma once

#include "platform/web/WebRequest.h"
#include "resource/PackedResourceInfo.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace quarnel {

class CoroutineInfo;

// One file in the image-pack download pump.
struct PackedRequestState {
    // Server address of the ".lz4" file.
    std::string loadPath;
    bool isDownload = false;
    PackedResourceInfo packedResourceInfo;
    // While the download runs: its task and request, so a reset can end both.
    std::shared_ptr<CoroutineInfo> task;
    platform::WebRequestPtr request;

    const std::filesystem::path& downloadFile() const { return packedResourceInfo.loadSavePath; }
    std::int64_t downloadSize() const { return packedResourceInfo.size; }
};

}  // namespace quarnel
