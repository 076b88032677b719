/*
 * Gets an asset archive from a file or web address as an asynchronous operation. SendWebRequest
 * picks the route: a file address goes straight to a background open, any other is downloaded
 * first and its body opened the same way. Both routes meet in OpenInBackground, which hands its
 * result back to the main thread. The request then completes with either archive_ or error_ set.
 */
#include "platform/assets/AssetArchiveRequest.h"

#include "platform/assets/AssetArchive.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/engine/BackgroundJobs.h"
#include "platform/web/FileAddress.h"
#include "platform/web/WebRequest.h"

namespace quarnel::platform {

std::shared_ptr<AssetArchiveRequest> AssetArchiveRequest::Get(std::string url, BodyUnpacker unpackBody) {
    return std::shared_ptr<AssetArchiveRequest>(new AssetArchiveRequest(std::move(url), std::move(unpackBody)));
}

AssetArchiveRequest::AssetArchiveRequest(std::string url, BodyUnpacker unpackBody)
    : url_(std::move(url)), unpackBody_(std::move(unpackBody)) {}

AssetArchiveRequest::~AssetArchiveRequest() = default;

std::shared_ptr<AssetArchiveRequest> AssetArchiveRequest::SendWebRequest() {
    if (sent_) throw StateError("an asset archive request is sent only once: " + url_);
    if (!Engine::Current()) throw StateError("asset archive requests need a running engine");
    // Set after both checks, so a call refused for lack of an engine can be repeated later.
    sent_ = true;
    auto self = std::static_pointer_cast<AssetArchiveRequest>(shared_from_this());
    if (FileAddress::IsFileAddress(url_)) {
        OpenFileAddress();
        return self;
    }
    download_ = WebRequest::Get(url_);
    // The handler is attached before sending, so an early completion is not missed. Its `self`
    // keeps this request alive during the download.
    download_->OnCompleted([self](AsyncOperation&) {
        // Moving download_ out breaks the ownership cycle of request, download and handler, and
        // the local keeps the download alive while its result is read.
        std::shared_ptr<WebRequest> download = std::move(self->download_);
        if (download->failed()) {
            self->Fail(download->error());
        } else {
            self->OpenDownloaded(std::vector<std::uint8_t>(download->data()));
        }
    });
    download_->SendWebRequest();
    return self;
}

void AssetArchiveRequest::OpenFileAddress() {
    const std::optional<std::filesystem::path> path = FileAddress::ToPath(url_);
    if (!path || !FileAddress::IsReadable(*path)) {
        // This completes the request before SendWebRequest returns, so the caller may receive one
        // that is already done.
        Fail("cannot read " + url_);
        return;
    }
    OpenInBackground([file = *path] { return AssetArchive::LoadFromFile(file); });
}

void AssetArchiveRequest::OpenDownloaded(std::vector<std::uint8_t> body) {
    // The unpacker is copied into the job and runs on the background thread. An exception from it
    // becomes the request's error, like one from opening.
    OpenInBackground([body = std::move(body), unpack = unpackBody_]() mutable {
        return AssetArchive::LoadFromMemory(unpack ? unpack(std::move(body)) : std::move(body));
    });
}

void AssetArchiveRequest::OpenInBackground(std::function<std::shared_ptr<AssetArchive>()> open) {
    auto self = std::static_pointer_cast<AssetArchiveRequest>(shared_from_this());
    BackgroundJobs::Current().Queue([self, open = std::move(open)]() -> BackgroundJobs::MainThreadWork {
        std::shared_ptr<AssetArchive> archive;
        std::string error;
        try {
            archive = open();
        } catch (...) {
            error = CurrentErrorText();
        }
        // Back on the main thread, where the members are set; the background part touches just its
        // own locals.
        return [self, archive = std::move(archive), error = std::move(error)]() mutable {
            self->archive_ = std::move(archive);
            if (!self->archive_) {
                self->Fail(std::move(error));
                return;
            }
            self->Complete();
        };
    });
}

void AssetArchiveRequest::Fail(std::string error) {
    // Stored before Complete, so that completion handlers can read it.
    error_ = std::move(error);
    Complete();
}

}  // namespace quarnel::platform
