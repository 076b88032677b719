#pragma once

#include "framework/ArchiveManifest.h"
#include "framework/Base.h"
#include "platform/assets/AssetKind.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quarnel::platform {
class AssetArchive;
class Object;
}  // namespace quarnel::platform

namespace quarnel {

// The framework's own archive loader: object templates from archives named
// by a manifest, each archive opened once, counted by the requests it served
// and by the archives that depend on it, and closed when its count runs out.
// The client's asset loading is NeritResourceManager's queue; this loader is
// only reached from scripts and the panel framework. Main thread only.
class ResourceManager final : public platform::ComponentOf<ResourceManager, Manager> {
public:
    static constexpr std::string_view kTypeName = "ResourceManager";
    static constexpr const char* kArchiveExtension = ".bndl";

    // Gets the loaded assets, an empty slot for each one missing.
    using AssetsCallback = std::function<void(const std::vector<platform::Object*>& assets)>;

    struct ArchiveInfo {
        std::shared_ptr<platform::AssetArchive> m_Archive;
        std::int32_t m_ReferencedCount = 0;
    };

    struct LoadAssetRequest {
        platform::AssetKind assetType = platform::AssetKind::ObjectTemplate;
        std::vector<std::string> assetNames;
        // The script's function; released once called.
        AssetsCallback luaFunc;
        AssetsCallback sharpFunc;
    };

    std::string m_BaseDownloadingURL;
    std::vector<std::string> m_AllManifest;
    ArchiveManifest m_ArchiveManifest;
    std::map<std::string, std::vector<std::string>> m_Dependencies;
    std::map<std::string, ArchiveInfo> m_LoadedArchives;
    std::map<std::string, std::vector<LoadAssetRequest>> m_LoadRequests;

    ResourceManager() = default;
    // A copy starts empty: archives and requests belong to the original.
    ResourceManager(const ResourceManager& other) : ComponentOf(other) {}

    // Reads the manifest from m_BaseDownloadingURL + `manifestName` (nothing
    // for an empty name), then calls `initOK`; a manifest that cannot be
    // read or parsed is logged and leaves the loader without archives.
    void Initialize(const std::string& manifestName, std::function<void()> initOK);
    void LoadTemplate(const std::string& abName, const std::string& assetName, AssetsCallback func);
    void LoadTemplate(const std::string& abName, const std::vector<std::string>& assetNames, AssetsCallback func);
    // The script form: `func` is released after its one call.
    void LoadTemplateForScript(const std::string& abName, const std::vector<std::string>& assetNames,
                               AssetsCallback func);
    void LoadBinary(const std::string&, const std::function<void()>&) {}
    void UnloadArchive(const std::string& abName, bool isThorough);
    // The manifest path of an archive name; "" (logged) when it lists none.
    std::string GetRealAssetPath(const std::string& abName) const;

private:
    void Queue(const std::string& abName, LoadAssetRequest request);
    bool IsLoadedWithDependencies(const std::string& path) const;
    // Subtracts one reference; closes the archive once none is left and no
    // request waits for it.
    void Release(const std::string& path, bool isThorough);
    static platform::Routine InitializeTask(platform::Ref<ResourceManager> self, std::string url,
                                            std::function<void()> initOK);
    static platform::Routine OnLoadAsset(platform::Ref<ResourceManager> self, std::string path);
    static platform::Routine OnLoadArchive(platform::Ref<ResourceManager> self, std::string path);
};

}  // namespace quarnel
