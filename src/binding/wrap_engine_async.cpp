/*
 * Gives scripts the platform's long-running operations: web requests and asset archives. Both
 * kinds of request are registered on top of AsyncOperation, so a script polls isDone and progress
 * or hands over a callback, then reads the results from the same object. Archives can also be
 * loaded at once, without a request. Paths given to the file loaders pass through one shared check
 * before the archive code gets them.
 */
#include "binder/ClassBuilder.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/assets/AssetArchive.h"
#include "platform/assets/AssetArchiveRequest.h"
#include "platform/assets/AssetLoadRequest.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/web/FileAddress.h"
#include "platform/web/WebRequest.h"

namespace quarnel::binding {

using platform::AssetArchive;
using platform::AssetArchiveRequest;
using platform::AssetLoadRequest;
using platform::AsyncOperation;
using platform::Object;
using platform::WebRequest;

namespace {

// What a finished request brought, as scripts read it from `downloadHandler`.
struct DownloadHandler {
    // Shared ownership: a script that keeps only the handler still keeps the request and its data
    // alive.
    std::shared_ptr<WebRequest> request;
};

void RegisterAsyncOperation(Binder& binder) {
    Define<AsyncOperation>(binder, ClassKind::Class, "", "AsyncOperation")
        .ReadOnly("isDone", &AsyncOperation::isDone)
        .ReadOnly("progress", &AsyncOperation::progress)
        // Runs on the main thread once done (at once when it already is).
        .Method("OnCompleted", [](AsyncOperation& operation, std::function<void()> callback) {
            // A nil callback is dropped here. The script's function takes no argument, so the
            // wrapper swallows the operation, and it holds the callback by copy because it may run
            // after this call has returned.
            if (callback) operation.OnCompleted([callback](AsyncOperation&) { callback(); });
        });
}

void RegisterWebRequest(Binder& binder) {
    // Both values are read through the request at each access; the handler stores no copy of them.
    Define<DownloadHandler>(binder, ClassKind::Class, "", "DownloadHandler")
        .ReadOnly("text", [](DownloadHandler& d) { return d.request->text(); })
        .ReadOnly("data", [](DownloadHandler& d) { return Bytes(d.request->data()); });
    Define<WebRequest>(binder, ClassKind::Class, "", "WebRequest")
        .Base<AsyncOperation>("AsyncOperation")
        .Note("Certificates are always verified; every request has a time-out.")
        .Function("Get", [](std::string url) { return WebRequest::Get(std::move(url)); })
        .Function("Post", [](std::string url, std::string body, std::optional<std::string> contentType) {
            // Only an omitted content type gets the form default; an empty string is passed on as
            // given.
            return WebRequest::Post(std::move(url), std::move(body),
                                    contentType.value_or("application/x-www-form-urlencoded"));
        })
        .Method("SetRequestHeader", [](WebRequest& r, std::string name, std::string value) {
            r.SetRequestHeader(std::move(name), std::move(value));
        })
        .Method("SendWebRequest", &WebRequest::SendWebRequest)
        .Method("Abort", &WebRequest::Abort)
        .ReadOnly("url", [](WebRequest& r) { return r.url(); })
        .ReadOnly("method", [](WebRequest& r) { return r.method(); })
        .ReadOnly("responseCode", [](WebRequest& r) { return static_cast<double>(r.responseCode()); })
        .ReadOnly("isNetworkError", &WebRequest::isNetworkError)
        .ReadOnly("isHttpError", &WebRequest::isHttpError)
        .ReadOnly("downloadedBytes", [](WebRequest& r) { return static_cast<double>(r.downloadedBytes()); })
        // nil while running and after a success.
        .ReadOnly("error", [](WebRequest& r) -> std::optional<std::string> {
            // An empty string counts as true in Lua, so it is turned into nil for scripts that
            // test the value.
            if (r.error().empty()) return std::nullopt;
            return r.error();
        })
        .ReadOnly("downloadHandler", [](WebRequest& r) {
            // Each read builds a new handler around the same request. shared_from_this works only
            // on a request that a shared_ptr already owns.
            return std::make_shared<DownloadHandler>(DownloadHandler{std::static_pointer_cast<WebRequest>(r.shared_from_this())});
        });
}

// Archives open only from the installation's and the local store's files.
std::filesystem::path ReadableArchive(const std::string& path) {
    // Throwing here stops the load before the archive code sees the path.
    if (!platform::FileAddress::IsReadable(path)) {
        throw platform::ArgumentError("asset archives open only from the read-only or the data directory: " + path);
    }
    return path;
}

void RegisterAssetBundle(Binder& binder) {
    Define<AssetLoadRequest>(binder, ClassKind::Class, "", "AssetBundleRequest")
        .Base<AsyncOperation>("AsyncOperation")
        .ReadOnly("asset", &AssetLoadRequest::asset)
        .ReadOnly("allAssets", &AssetLoadRequest::allAssets);
    Define<AssetArchiveRequest>(binder, ClassKind::Class, "", "AssetBundleCreateRequest")
        .Base<AsyncOperation>("AsyncOperation")
        .ReadOnly("assetBundle", [](AssetArchiveRequest& r) { return r.archive(); })
        .ReadOnly("error", [](AssetArchiveRequest& r) { return r.error(); });
    // A second argument (the asset's type) is accepted: the kind comes from the file.
    Define<AssetArchive>(binder, ClassKind::Class, "", "AssetBundle")
        .Note("Our asset archives. Files open only below the read-only or the data directory.")
        .Function("LoadFromFile", [](std::string path) { return AssetArchive::LoadFromFile(ReadableArchive(path)); })
        .Function("LoadFromMemory", [](Bytes bytes) { return AssetArchive::LoadFromMemory(std::move(bytes)); })
        .Function("LoadFromFileAsync", [](std::string path) {
            // The path check runs right away, so a refused path throws at the call instead of
            // showing up in the request's error. The request is already sent when the script gets
            // it.
            return AssetArchiveRequest::Get(platform::FileAddress::FromPath(ReadableArchive(path)), {})->SendWebRequest();
        })
        .Method("LoadAsset", [](AssetArchive& a, std::string name, VarArgs) { return a.LoadAsset(name); })
        .Method("LoadAssetAsync", [](AssetArchive& a, std::string name, VarArgs) { return a.LoadAssetAsync(name); })
        .Method("LoadAllAssets", [](AssetArchive& a, VarArgs) {
            std::vector<Object*> assets;
            for (const std::string& name : a.GetAllAssetNames()) {
                // Names whose asset comes back null are left out: with five names and one null the
                // list has four entries, so positions need not match GetAllAssetNames.
                if (Object* asset = a.LoadAsset(name)) assets.push_back(asset);
            }
            return assets;
        })
        .Method("LoadAllAssetsAsync", [](AssetArchive& a, VarArgs) { return a.LoadAllAssetsAsync(); })
        .Method("GetAllAssetNames", &AssetArchive::GetAllAssetNames)
        .Method("Contains", &AssetArchive::Contains)
        .Method("Unload", &AssetArchive::Unload);
}

}  // namespace

void RegisterEngineAsyncSurface(Binder& binder) {
    // The named local keeps the scope open until the last registration below is done.
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    // AsyncOperation goes first, as the classes after it name it as their base.
    RegisterAsyncOperation(binder);
    RegisterWebRequest(binder);
    RegisterAssetBundle(binder);
}

}  // namespace quarnel::binding
