#pragma once

#include "platform/engine/AsyncOperation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {

class AssetArchive;
class WebRequest;

// Opens an asset archive from an address. A local file address (FileAddress:
// below the read-only or the data directory only) is opened in place; an
// http(s) address is downloaded with a WebRequest and opened from the bytes,
// after `unpackBody` when one is given (a file server may keep its archives
// packed). The open runs on the engine's background thread, so `unpackBody`
// must be safe there; the request completes on the main thread.
class AssetArchiveRequest final : public AsyncOperation {
public:
    // The facility's name, for log lines.
    static constexpr std::string_view kTypeName = "AssetArchiveRequest";
    using BodyUnpacker = std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)>;

    static std::shared_ptr<AssetArchiveRequest> Get(std::string url, BodyUnpacker unpackBody);
    ~AssetArchiveRequest() override;

    // Starts through the current engine; yield the request to wait. Throws
    // StateError without an engine or when sent twice.
    std::shared_ptr<AssetArchiveRequest> SendWebRequest();

    const std::string& url() const { return url_; }
    // Done without an archive: the address could not be read or downloaded,
    // or its bytes are not an asset archive.
    bool failed() const { return isDone() && !archive_; }
    // Why it failed, for log lines; empty otherwise.
    const std::string& error() const { return error_; }
    const std::shared_ptr<AssetArchive>& archive() const { return archive_; }

private:
    AssetArchiveRequest(std::string url, BodyUnpacker unpackBody);
    void OpenFileAddress();
    void OpenDownloaded(std::vector<std::uint8_t> body);
    // Runs `open` in the background and completes with its archive or its error.
    void OpenInBackground(std::function<std::shared_ptr<AssetArchive>()> open);
    void Fail(std::string error);

    std::string url_;
    BodyUnpacker unpackBody_;
    std::shared_ptr<WebRequest> download_;
    std::shared_ptr<AssetArchive> archive_;
    std::string error_;
    bool sent_ = false;
};

using AssetArchiveRequestPtr = std::shared_ptr<AssetArchiveRequest>;

}  // namespace quarnel::platform
