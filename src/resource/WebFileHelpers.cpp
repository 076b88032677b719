/*
 * Moves files between the resource server, memory and the local store. The Download functions and
 * SendSite block until their request ends, while the LoadTexture pair runs as coroutines and
 * answers through callbacks. Writes and deletes pass through WritableStoreFile, which strips the
 * name and checks it before a path is built from it. Failed downloads come back as empty results,
 * whereas failed writes and deletes throw.
 */
#include "resource/NeritResourceManager.h"

#include "platform/core/Error.h"
#include "platform/core/RelativePath.h"
#include "platform/core/WholeFile.h"
#include "platform/render/Texture2D.h"
#include "platform/web/WebRequest.h"
#include "resource/StoredFile.h"
#include "resource/TextListRecord.h"
#include "runtime/Coroutines.h"

#include <system_error>

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using R = NeritResourceManager;

// A finished GET of `address`, or nullptr when it failed. The web settings'
// request time-out bounds the wait.
std::shared_ptr<platform::WebRequest> FetchBlocking(const std::string& address) {
    auto request = platform::WebRequest::Get(address);
    request->SendBlocking();
    return request->failed() ? nullptr : request;
}

bool IsWebAddress(std::string_view address) {
    return address.starts_with("https://") || address.starts_with("http://");
}

std::string Trimmed(const std::string& fileName) { return std::string(TextListRecord::Strip(fileName)); }

// The store file a write or delete may touch.
fs::path WritableStoreFile(const std::string& fileName, fs::path (*localPath)(const std::string&)) {
    // Stripped first, so the name that is checked is exactly the name that is used.
    const std::string name = Trimmed(fileName);
    R::RequireStoreName(name);
    return localPath(name);
}

void WriteStoreFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // The return value of create_directories is also false when the folder already exists, so only
    // the error code tells a real failure.
    if (error) throw platform::IoError("cannot create " + path.parent_path().string() + ": " + error.message());
    StoredFile::Write(path, bytes);
}

// Fetches the picture over frames and hands the finished request to `done`.
platform::Routine TextureTask(std::string address,
                              std::function<void(const platform::WebRequest& request)> done) {
    // The address and `done` are taken by value because the coroutine outlives the call that
    // started it; references could dangle by the time it resumes.
    auto request = platform::WebRequest::Get(address)->SendWebRequest();
    co_yield request;
    // Runs for failed requests too, so `done` has to check failed() before it uses the texture.
    done(*request);
}

}  // namespace

// Throws ArgumentError unless the name is a safe relative path. It runs before the disk is
// touched, so a refused name changes nothing.
void NeritResourceManager::RequireStoreName(std::string_view name) {
    if (!platform::IsSafeRelativePath(name)) {
        throw platform::ArgumentError("\"" + std::string(name) + "\" does not name a file in the store");
    }
}

std::shared_ptr<platform::Texture2D> NeritResourceManager::DownloadTexture(const std::string& fileName,
                                                                            bool withPlatformText) {
    auto request = FetchBlocking(GetCommonPath(fileName, withPlatformText));
    return request ? request->texture() : nullptr;
}

// nullopt means the request failed; an empty string is a successful answer with no body.
std::optional<std::string> NeritResourceManager::DownloadText(const std::string& fileName, bool withPlatformText) {
    auto request = FetchBlocking(GetCommonPath(fileName, withPlatformText));
    if (!request) return std::nullopt;
    return request->text();
}

std::optional<std::vector<std::uint8_t>> NeritResourceManager::DownloadFile(const std::string& fileName,
                                                                            bool withPlatformText) {
    auto request = FetchBlocking(GetCommonPath(fileName, withPlatformText));
    if (!request) return std::nullopt;
    return request->data();
}

// A refused address and a failed request both give "", the same as an empty reply.
std::string NeritResourceManager::SendSite(const std::string& site) {
    // A file address here would let a script read any file through a web call.
    if (!IsWebAddress(site)) return "";
    auto request = FetchBlocking(site);
    return request ? request->text() : "";
}

// A failed download is dropped without calling back; a caller that must know of failures needs
// LoadTextureByTask.
void NeritResourceManager::LoadTexture(const std::string& fileName, TextureCallback callback) {
    Coroutines::Start(TextureTask(GetCommonPath(fileName, false),
                                  [callback = std::move(callback)](const platform::WebRequest& request) {
                                      if (request.failed() || !callback) return;
                                      callback(request.texture());
                                  }));
}

// Passes `index` back untouched with either outcome, so a caller with several downloads under way
// can match each answer to its request, whatever order they finish in. At most one of the two
// callbacks runs.
void NeritResourceManager::LoadTextureByTask(const std::string& fileName, int index, TextureIndexCallback onTexture,
                                             IndexCallback onError) {
    Coroutines::Start(TextureTask(
        GetCommonPath(fileName, false),
        [index, onTexture = std::move(onTexture), onError = std::move(onError)](const platform::WebRequest& request) {
            if (request.failed()) {
                if (onError) onError(index);
            } else if (onTexture) {
                onTexture(request.texture(), index);
            }
        }));
}

// A missing file gives nullopt and an existing empty one an empty vector. Unlike ReadText, a read
// error is not caught here and reaches the caller.
std::optional<std::vector<std::uint8_t>> NeritResourceManager::ReadByte(const std::string& fileName) {
    const fs::path path = GetResourceLocalPath(Trimmed(fileName));
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    return platform::ReadFileBytes(path);
}

void NeritResourceManager::WriteByte(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    WriteStoreFile(WritableStoreFile(fileName, &GetResourceLocalPath), bytes);
}

// GetResourcePackedLocalPath forwards to GetResourceLocalPath, so this writes the same file as
// WriteByte does for the same name.
void NeritResourceManager::WriteByteAtPackedLocal(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    WriteStoreFile(WritableStoreFile(fileName, &GetResourcePackedLocalPath), bytes);
}

void NeritResourceManager::RemoveFile(const std::string& fileName) {
    const fs::path path = WritableStoreFile(fileName, &GetResourceLocalPath);
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a folder counts as a link and can be
    // removed.
    const fs::file_status status = fs::symlink_status(path, error);
    // A folder is no file; a link is removed itself, never what it points to.
    if (!fs::exists(status) || fs::is_directory(status)) return;
    // remove returns false without an error when the file has vanished since the check; that
    // counts as done.
    if (!fs::remove(path, error) && error) {
        throw platform::IoError("cannot remove " + path.string() + ": " + error.message());
    }
}

}  // namespace quarnel
