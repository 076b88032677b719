#pragma once

#include "platform/web/WebRequest.h"
#include "resource/BundleInfo.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace quarnel {

class CoroutineInfo;

// One file in the package and archive download pump.
struct RequestState {
    BundleInfo bundleInfo;
    // Server address.
    std::string loadPath;
    // The download file in the store.
    std::filesystem::path savePath;
    // A file pack rather than a single archive.
    bool isPackage = false;
    bool isDownload = false;
    // Called with the entry once it is unpacked.
    std::function<void(const BundleInfo&)> callback;
    // While the download runs: its task and request, so a reset can end both.
    std::shared_ptr<CoroutineInfo> task;
    platform::WebRequestPtr request;

    const std::filesystem::path& downloadFile() const { return savePath; }
    std::int64_t downloadSize() const { return bundleInfo.size; }
};

}  // namespace quarnel
