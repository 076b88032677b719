/*
 * Loads assets from archives in steps spread over engine routines. Initialize reads the manifest;
 * after that each load call resolves its archive name and joins the request list of that path. The
 * first request on a path starts OnLoadAsset, which opens the archive and its dependencies through
 * OnLoadArchive and then serves the list in order. An entry in m_LoadRequests therefore marks a
 * path as being worked on, and it keeps Release from closing that archive. Routines hold a handle
 * to the manager and test it after each wait, because the manager may be destroyed meanwhile.
 */
#include "framework/ResourceManager.h"

#include "platform/assets/AssetArchive.h"
#include "platform/assets/AssetArchiveRequest.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorText.h"
#include "platform/core/Log.h"
#include "platform/core/Md5.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/web/WebRequest.h"

#include <algorithm>
#include <cctype>

namespace quarnel {
namespace {

// Hex digits may come in either case: "9AF0" and "9af0" count as equal.
bool SameHex(const std::string& a, const std::string& b) {
    return platform::AsciiLower(a) == platform::AsciiLower(b);
}

// A downloaded archive is used only when its bytes are the ones the manifest names.
platform::AssetArchiveRequest::BodyUnpacker CheckedAgainst(std::string hash, std::string path) {
    // Without a hash in the manifest there is nothing to compare, so no unpacker is supplied.
    if (hash.empty()) return {};
    return [hash = std::move(hash), path = std::move(path)](std::vector<std::uint8_t> body) {
        if (!SameHex(platform::Md5Hex(body), hash)) throw platform::FormatError(path + " does not match its manifest hash");
        return body;
    };
}

// Only the template kind is verified. A null asset fails the cast as well, so a missing template
// and an object of another type both reach the callback as an empty slot.
bool HasKind(const platform::Object* asset, platform::AssetKind kind) {
    return kind != platform::AssetKind::ObjectTemplate || dynamic_cast<const platform::ObjectTemplate*>(asset);
}

}  // namespace

void ResourceManager::Initialize(const std::string& manifestName, std::function<void()> initOK) {
    if (manifestName.empty()) {
        // With no manifest to fetch, the callback runs before Initialize returns; otherwise it
        // runs later, from the routine.
        if (initOK) initOK();
        return;
    }
    platform::Engine::Current()->StartRoutine(InitializeTask(this, m_BaseDownloadingURL + manifestName, std::move(initOK)));
}

platform::Routine ResourceManager::InitializeTask(platform::Ref<ResourceManager> self, std::string url,
                                                  std::function<void()> initOK) {
    auto request = platform::WebRequest::Get(url)->SendWebRequest();
    co_yield request;
    if (!self) co_return;
    if (request->failed()) {
        platform::Log::Error("ResourceManager manifest " + url + ": " + request->error());
    } else {
        try {
            // Parse throws before the assignment takes place, so a malformed manifest leaves the
            // previous one in force.
            self->m_ArchiveManifest = ArchiveManifest::Parse(request->text());
            self->m_AllManifest = self->m_ArchiveManifest.GetAllArchives();
        } catch (const platform::FormatError& e) {
            platform::Log::Error("ResourceManager manifest " + url + ": " + e.what());
        }
    }
    // Reached after a failed download or parse too, so the caller's start-up continues either way.
    if (initOK) initOK();
}

// Turns a loose name into a path: "Shop" becomes "shop.bndl" and matches a listed "ui/shop.bndl"
// by its last part. A name with a slash, such as "UI/Shop", becomes "ui/shop.bndl" and is returned
// without a look at the manifest. The name of the read-only directory itself passes through
// unchanged.
std::string ResourceManager::GetRealAssetPath(const std::string& abName) const {
    if (abName == platform::Application::readonlyPath().filename().string()) return abName;
    std::string name = platform::AsciiLower(abName);
    if (!name.ends_with(kArchiveExtension)) name += kArchiveExtension;
    if (name.find('/') != std::string::npos) return name;
    for (const std::string& path : m_AllManifest) {
        const std::size_t slash = path.rfind('/');
        // Listed paths are compared as they are, so only lower-case file names can match. If two
        // directories hold the same file name, the one listed first wins.
        if ((slash == std::string::npos ? path : path.substr(slash + 1)) == name) return path;
    }
    platform::Log::Error("GetRealAssetPath Error:>>" + name);
    return {};
}

void ResourceManager::LoadTemplate(const std::string& abName, const std::string& assetName, AssetsCallback func) {
    LoadTemplate(abName, std::vector<std::string>{assetName}, std::move(func));
}

void ResourceManager::LoadTemplate(const std::string& abName, const std::vector<std::string>& assetNames,
                                   AssetsCallback func) {
    Queue(abName, {platform::AssetKind::ObjectTemplate, assetNames, nullptr, std::move(func)});
}

void ResourceManager::LoadTemplateForScript(const std::string& abName, const std::vector<std::string>& assetNames,
                                            AssetsCallback func) {
    Queue(abName, {platform::AssetKind::ObjectTemplate, assetNames, std::move(func), nullptr});
}

void ResourceManager::Queue(const std::string& abName, LoadAssetRequest request) {
    const std::string path = GetRealAssetPath(abName);
    // A name that cannot be resolved ends here, and its callback is not called.
    if (path.empty()) return;
    // Only the request that creates the entry starts a routine; later ones for the same path just
    // join the list. The request is stored before the routine starts, so the routine finds it
    // there.
    auto [waiting, added] = m_LoadRequests.try_emplace(path);
    waiting->second.push_back(std::move(request));
    if (added) platform::Engine::Current()->StartRoutine(OnLoadAsset(this, path));
}

bool ResourceManager::IsLoadedWithDependencies(const std::string& path) const {
    if (!m_LoadedArchives.contains(path)) return false;
    auto recorded = m_Dependencies.find(path);
    // OnLoadArchive records nothing for an archive without dependencies, so a missing record means
    // there is nothing more to check.
    if (recorded == m_Dependencies.end()) return true;
    return std::all_of(recorded->second.begin(), recorded->second.end(),
                       [this](const std::string& dependency) { return m_LoadedArchives.contains(dependency); });
}

// The request list is looked up again after every wait: more requests may
// join it while assets load.
platform::Routine ResourceManager::OnLoadAsset(platform::Ref<ResourceManager> self, std::string path) {
    if (!self->IsLoadedWithDependencies(path)) {
        co_yield OnLoadArchive(self, path);
        if (!self) co_return;
        if (!self->m_LoadedArchives.contains(path)) {
            // Removing the entry drops the waiting requests without calling them, and lets a later
            // request start a fresh attempt.
            self->m_LoadRequests.erase(path);
            platform::Log::Error("OnLoadAsset--->>>" + path);
            co_return;
        }
    }
    // An index survives the growth of the list, where an iterator might not. If a third request
    // joins while the first of two is loading, the size is 3 when index 2 is reached, and it is
    // served too. Served entries stay in place, moved from, so the positions do not shift.
    for (std::size_t index = 0;; ++index) {
        auto waiting = self->m_LoadRequests.find(path);
        if (waiting == self->m_LoadRequests.end() || index >= waiting->second.size()) break;
        // Moved out, so the script function is released once this request is served.
        const LoadAssetRequest request = std::move(waiting->second[index]);
        // Handles, not raw pointers, are kept across the waits: an asset destroyed before the last
        // one has loaded turns into an empty slot. The raw pointers are taken just before the
        // callbacks.
        std::vector<platform::Ref<platform::Object>> loaded;
        for (const std::string& name : request.assetNames) {
            auto archive = self->m_LoadedArchives.find(path);
            if (archive == self->m_LoadedArchives.end()) break;
            platform::AssetLoadRequestPtr load = archive->second.m_Archive->LoadAssetAsync(name);
            co_yield load;
            if (!self) co_return;
            platform::Object* asset = load->asset();
            loaded.emplace_back(HasKind(asset, request.assetType) ? asset : nullptr);
        }
        std::vector<platform::Object*> assets;
        for (const auto& asset : loaded) assets.push_back(asset.get());
        // An exception from one callback is logged here, so the remaining requests are still
        // served and the list is still erased.
        try {
            if (request.sharpFunc) request.sharpFunc(assets);
            if (request.luaFunc) request.luaFunc(assets);
        } catch (...) {
            platform::Log::Error("OnLoadAsset--->>>" + path + " callback: " + platform::CurrentErrorText());
        }
        // The callbacks may have changed the map, so the archive is looked up afresh. Each served
        // request adds one reference.
        if (auto archive = self->m_LoadedArchives.find(path); archive != self->m_LoadedArchives.end()) {
            ++archive->second.m_ReferencedCount;
        }
    }
    self->m_LoadRequests.erase(path);
}

// Opens the dependencies first, one after another, and the archive last. Success is not returned:
// the caller finds out by looking for the path in m_LoadedArchives.
platform::Routine ResourceManager::OnLoadArchive(platform::Ref<ResourceManager> self, std::string path) {
    const std::string url = self->m_BaseDownloadingURL + path;
    const std::vector<std::string> dependencies = self->m_ArchiveManifest.GetAllDependencies(path);
    if (!dependencies.empty()) self->m_Dependencies[path] = dependencies;
    for (const std::string& dependency : dependencies) {
        if (auto loaded = self->m_LoadedArchives.find(dependency); loaded != self->m_LoadedArchives.end()) {
            // The archive being opened leans on this one as well, so it takes a reference of its
            // own; UnloadArchive gives it back through the recorded list.
            ++loaded->second.m_ReferencedCount;
        } else if (!self->m_LoadRequests.contains(dependency)) {
            // A dependency that has requests of its own is skipped, since its own OnLoadAsset is
            // already opening it.
            co_yield OnLoadArchive(self, dependency);
            if (!self) co_return;
        }
    }
    // Only the dependencies were missing: the archive itself keeps its count.
    if (self->m_LoadedArchives.contains(path)) co_return;
    auto request = platform::AssetArchiveRequest::Get(url, CheckedAgainst(self->m_ArchiveManifest.GetArchiveHash(path), path))
                       ->SendWebRequest();
    co_yield request;
    if (!self || request->failed()) co_return;
    self->m_LoadedArchives[path] = ArchiveInfo{request->archive(), 0};
}

void ResourceManager::UnloadArchive(const std::string& abName, bool isThorough) {
    const std::string path = GetRealAssetPath(abName);
    platform::Log::Info(std::to_string(m_LoadedArchives.size()) + " archives loaded before unloading " + path);
    Release(path, isThorough);
    if (auto recorded = m_Dependencies.find(path); recorded != m_Dependencies.end()) {
        // Release does not touch m_Dependencies, so the recorded list stays valid throughout the
        // loop.
        for (const std::string& dependency : recorded->second) Release(dependency, isThorough);
        m_Dependencies.erase(path);
    }
    platform::Log::Info(std::to_string(m_LoadedArchives.size()) + " archives loaded after unloading " + path);
}

void ResourceManager::Release(const std::string& path, bool isThorough) {
    auto loaded = m_LoadedArchives.find(path);
    if (loaded == m_LoadedArchives.end()) return;
    // The reference is subtracted even when the archive stays open. From a count of 2, the first
    // call leaves 1 and returns; the second reaches 0 and closes the archive, unless requests are
    // listed for it.
    if (--loaded->second.m_ReferencedCount > 0 || m_LoadRequests.contains(path)) return;
    loaded->second.m_Archive->Unload(isThorough);
    m_LoadedArchives.erase(loaded);
    platform::Log::Info(path + " has been unloaded successfully");
}

}  // namespace quarnel
