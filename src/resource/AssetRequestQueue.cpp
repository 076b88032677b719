/*
 * Queues asset requests by name and, on each Update, starts the new ones and calls the handlers of
 * the finished ones. A request's coroutine finds the asset's archive in the resource lists, opens
 * its dependencies and then the archive itself, and loads the asset from it. It only records the
 * outcome in assetRequests; DeliverAssets picks that up and runs the callbacks. Opened archives
 * stay in bundleRequests, shared by requests, until no asset request is pending and their lock
 * name, if any, has been passed to Unload.
 */
#include "resource/NeritResourceManager.h"

#include "pack/LZ4Compress.h"
#include "platform/assets/AssetArchive.h"
#include "platform/assets/AssetArchiveRequest.h"
#include "platform/assets/Resources.h"
#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "runtime/Coroutines.h"

namespace quarnel {
namespace {

using R = NeritResourceManager;
using ELoadState = AssetRequestInfo::ELoadState;

// Copies the keys so a loop can go on while its body, or a callback it runs, adds or erases
// entries of the map itself.
template <class Map>
std::vector<std::string> KeysOf(const Map& map) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

// The file server keeps every archive as an LZ4 chunk stream; the store keeps
// the archive itself. Runs on the background thread: a compressor of its own.
std::vector<std::uint8_t> UnpackServedArchive(std::vector<std::uint8_t> body) {
    return pack::LZ4Compress().Decompress(body);
}

}  // namespace

void NeritResourceManager::Load(const std::string& assetName, const std::string& lockName,
                                NeritResourceLoadCallback callback, std::any args) {
    Load(assetName, lockName, AssetRequestHandler::Of(std::move(callback), std::move(args)));
}

void NeritResourceManager::Load(const std::string& assetName, const std::string& lockName,
                                AssetRequestHandler handler) {
    if (assetName.empty()) return;
    instance().LoadAsset(assetName, lockName, std::move(handler));
}

// A repeated name joins the request already pending, which keeps its first lock name: asking for
// "a" with lock "x" and then with "y" leaves one request under "x" with two handlers, called in
// that order.
void NeritResourceManager::LoadAsset(const std::string& assetName, const std::string& lockName,
                                     AssetRequestHandler handler) {
    auto request = assetRequests.try_emplace(assetName, assetName, lockName).first;
    request->second.AddHandler(std::move(handler));
}

void NeritResourceManager::Unload(const std::string& lockName) { instance().unloadRequests.insert(lockName); }

platform::Object* NeritResourceManager::ResourcesLoad(const std::string& path) {
    platform::Log::Info("ResourcesLoad name : " + path);
    return platform::Resources::Load(path);
}

void NeritResourceManager::HandlersCallBack(const std::string& assetName, platform::Object* resource,
                                            const std::vector<AssetRequestHandler>& handlers) {
    if (!resource) return;
    for (const AssetRequestHandler& handler : handlers) CallHandler(handler, assetName, resource);
}

void NeritResourceManager::CallHandler(const AssetRequestHandler& handler, const std::string& assetName,
                                       platform::Object* resource) {
    if (!handler.handler || handler.kind == AssetRequestHandler::EKind::Other) return;
    // An exception from one callback is logged and goes no further, so the handlers after it still
    // run.
    try {
        handler.handler(assetName, resource, handler.args);
    } catch (...) {
        platform::Log::Error("Load \"" + assetName + "\" Fail !! Callback Exception : " + platform::CurrentErrorText());
    }
}

void NeritResourceManager::Update() {
    DeliverAssets();
    ReleaseIdleArchives();
}

// Works through a snapshot of the names and looks each one up again, since a callback run earlier
// in the pass may have changed the table.
void NeritResourceManager::DeliverAssets() {
    if (assetRequests.empty()) return;
    for (const std::string& key : KeysOf(assetRequests)) {
        auto request = assetRequests.find(key);
        if (request == assetRequests.end()) continue;
        AssetRequestInfo& info = request->second;
        switch (info.state) {
        case ELoadState::New:
            info.state = ELoadState::Loading;
            Coroutines::Start(DoLoadAsset(key, info.lockName, false));
            break;
        case ELoadState::Loading:
            break;
        case ELoadState::Loaded:
        case ELoadState::NotFound: {
            // Out of the table before any callback runs: a callback that asks
            // for the same asset again starts a new request.
            const ELoadState state = info.state;
            platform::Ref<platform::Object> resource = info.resource;
            std::vector<AssetRequestHandler> handlers = std::move(info.handlers);
            assetRequests.erase(request);
            if (state == ELoadState::Loaded) {
                HandlersCallBack(key, resource.get(), handlers);
            } else if (platform::Object* builtIn = ResourcesLoad(key)) {
                // The asset is in no list, or its archive did not hold it: a built-in asset of the
                // same name stands in.
                HandlersCallBack(key, builtIn, handlers);
            } else {
                platform::Log::Error("Load \"" + key + "\" Fail !! Asset Not Found In Bundle.");
            }
            break;
        }
        }
    }
}

void NeritResourceManager::ReleaseIdleArchives() {
    // A pending request may still need an open archive. Lock names noted so far are kept for a
    // later pass.
    if (!assetRequests.empty() || bundleRequests.empty()) return;
    for (const std::string& key : KeysOf(bundleRequests)) {
        auto entry = bundleRequests.find(key);
        if (entry == bundleRequests.end()) continue;
        // An archive opened with no lock name closes at the first pass with no asset request
        // pending; one opened under "menu" stays until Unload("menu") has been called.
        if (!entry->second.lockName.empty() && !unloadRequests.contains(entry->second.lockName)) continue;
        // Assets already handed out stay alive; only the archive closes.
        if (entry->second.archive) entry->second.archive->Unload(false);
        bundleRequests.erase(entry);
    }
    // Each note serves one pass: an archive opened later under the same lock stays until Unload is
    // called for it again.
    unloadRequests.clear();
}

// The pointer leads into one of the two maps and lasts only as long as that entry. `assets` wins
// when both know the name.
const BundleInfo* NeritResourceManager::FindArchiveOf(const std::string& assetName) const {
    if (auto found = assets.find(assetName); found != assets.end()) return &found->second;
    if (!bundleContainer) return nullptr;
    auto found = bundleContainer->bundles.find(assetName);
    return found == bundleContainer->bundles.end() ? nullptr : &found->second;
}

void NeritResourceManager::SetAssetState(const std::string& assetName, ELoadState state) {
    if (auto request = assetRequests.find(assetName); request != assetRequests.end()) request->second.state = state;
}

platform::Routine NeritResourceManager::DoLoadAsset(std::string assetName, std::string lockName,
                                                    bool dependenciesLoad) {
    return LoadAssetTask(this, std::move(assetName), std::move(lockName), dependenciesLoad);
}

// The tables may change at every wait, so entries are looked up again after
// each one, never held across it.
platform::Routine NeritResourceManager::LoadAssetTask(platform::Ref<NeritResourceManager> self, std::string assetName,
                                                      std::string lockName, bool dependenciesLoad) {
    const BundleInfo* listed = self->FindArchiveOf(assetName);
    if (!listed) {
        self->SetAssetState(assetName, ELoadState::NotFound);
        co_return;
    }
    // Copied, because the lists may change during the waits below and leave `listed` dangling.
    const BundleInfo entry = *listed;
    co_yield nullptr;

    // Dependencies open one after another, each through a task of its own that first goes through
    // that archive's own dependencies, so listed archives lower down are begun before those that
    // need them.
    for (const std::string& dependency : entry.dependencies) {
        if (!self) co_return;
        if (self->bundleRequests.contains(dependency)) continue;
        std::shared_ptr<CoroutineInfo> task = Coroutines::Start(self->DoLoadAsset(dependency, lockName, true));
        while (!task->ended) co_yield nullptr;
    }
    if (!self) co_return;
    co_yield OpenArchiveTask(self, entry.name, assetName, lockName, dependenciesLoad);
    // A dependency is done once its archive is open; only a direct request has an asset to fetch
    // and a record to fill in.
    if (!self || dependenciesLoad) co_return;

    auto opened = self->bundleRequests.find(entry.name);
    std::shared_ptr<platform::AssetArchive> archive =
        opened != self->bundleRequests.end() ? opened->second.archive : nullptr;
    if (!archive) {
        self->SetAssetState(assetName, ELoadState::Loaded);
        co_return;
    }
    platform::AssetLoadRequestPtr load = archive->LoadAssetAsync(assetName);
    co_yield load;
    if (!self) co_return;
    auto request = self->assetRequests.find(assetName);
    if (request == self->assetRequests.end()) co_return;
    request->second.resource = load->asset();
    request->second.state = load->asset() ? ELoadState::Loaded : ELoadState::NotFound;
}

// Opens archive `archiveName` once: a task that finds it being opened waits
// for that instead.
platform::Routine NeritResourceManager::OpenArchiveTask(platform::Ref<NeritResourceManager> self,
                                                        std::string archiveName, std::string assetName,
                                                        std::string lockName, bool dependenciesLoad) {
    auto entry = self->bundleRequests.try_emplace(archiveName, assetName, lockName).first;
    if (entry->second.state == ELoadState::Loading) {
        // Every way out of this loop returns, so `entry` is never used after a wait. The wait ends
        // when the other task has finished opening, successfully or not, or the entry has been
        // removed.
        for (;;) {
            auto waited = self->bundleRequests.find(archiveName);
            if (waited == self->bundleRequests.end() || waited->second.state != ELoadState::Loading) co_return;
            co_yield nullptr;
            if (!self) co_return;
        }
    }
    if (entry->second.state != ELoadState::New) co_return;

    // Marks the entry before the first wait, so a second task asking for the archive meanwhile
    // waits instead of sending its own request.
    entry->second.state = ELoadState::Loading;
    platform::AssetArchiveRequestPtr request =
        platform::AssetArchiveRequest::Get(self->GetAssetUrl(archiveName), UnpackServedArchive);
    platform::Log::Info("Load \"" + assetName + "\" From " + request->url());
    request->SendWebRequest();
    co_yield request;
    if (!self) co_return;

    auto opened = self->bundleRequests.find(archiveName);
    if (opened == self->bundleRequests.end()) co_return;
    // Set for a failed request too; otherwise tasks waiting on Loading would never go on.
    opened->second.state = ELoadState::Loaded;
    if (request->failed()) {
        platform::Log::Error("Load \"" + assetName + "\" Fail !! " +
                             std::string(platform::AssetArchiveRequest::kTypeName) + " Error : " + request->error());
        co_return;
    }
    // A synchronous local load may have opened it meanwhile: that one stays,
    // with the assets it already handed out.
    if (opened->second.archive) {
        request->archive()->Unload(true);
    } else {
        opened->second.archive = request->archive();
    }
    std::shared_ptr<platform::AssetArchive> archive = opened->second.archive;
    request.reset();
    // For a dependency this task also waits until the archive's assets are loaded, so the archive
    // that needs it, whose task waits for this one, starts opening after that.
    if (dependenciesLoad) co_yield archive->LoadAllAssetsAsync();
}

}  // namespace quarnel
